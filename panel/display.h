// The changing parts of the face: the six slide switches, the F and K
// indicators, the one-line display and the key and code echo.
#pragma once

#include "input/keyboard.h"
#include "panel/panel_state.h"

#include <cstdint>

namespace mk52 {

// Switch pictures by value 0, 1, 2: the block left, in the middle, right.
constexpr int SLIDER_WIDTH = 5;
extern const char* const SLIDER_GLYPHS[3];

// Where the display line and the exponent field stand in the face window.
constexpr int16_t DISPLAY_ROW = 4;
constexpr int16_t DISPLAY_COLUMN = 3;
constexpr int16_t DISPLAY_CLEAR_WIDTH = 21;
constexpr int16_t EXPONENT_COLUMN = 21;
constexpr int DISPLAY_TEXT_MAX = 20;

struct DisplayText {
    char text[DISPLAY_TEXT_MAX + 1];
};

// The display line for the current mode. In automatic mode it sets the live
// state's pc to 0; in programming mode it wraps the program address into
// 0..255 and stores it back.
DisplayText format_display(PanelState& p);

// Switches, indicators and display up to date; leaves the face window active
// with the pointer shown.
void redraw_panel(PanelState& p);

// The exponent being typed, two digits right of the mantissa.
void show_exponent(const PanelState& p, int exponent);

// The key's low byte as a character, and an executed code in hexadecimal, at
// the top left of the title window.
void echo_key(const PanelState& p, KeyCode key);
void echo_code(const PanelState& p, uint8_t code);

} // namespace mk52
