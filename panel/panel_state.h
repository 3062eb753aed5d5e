// The front panel's one record: the two calculator states, the prefixes, the
// panel switches and the window handles of the face.
#pragma once

#include "engine/calc_state.h"
#include "window/windows.h"

#include <cstdint>

namespace mk52 {

enum class Flag : int16_t { Off = 0, On = 1 };

enum class DisplaySwitch : int16_t { Decimal = 0, Hex = 2 }; // Дес/Шес

enum class PowerSwitch : int16_t { Off = 0, On = 2 }; // ОТКЛ/ВКЛ; only drawn

// The calculator the face shows, without the face's windows: a record of
// its own so that it can be copied or reset whole.
struct PanelCalculator {
    CalcState program_state; // program memory and program address; runs happen here
    CalcState live_state;    // what keys act on in automatic mode; its x is displayed
    Flag prefix_f = Flag::Off;
    Flag prefix_k = Flag::Off; // never On together with prefix_f
    DisplaySwitch display_switch = DisplaySwitch::Decimal;
    PowerSwitch power_switch = PowerSwitch::Off;
    uint8_t code = 0; // the instruction code the current key produced
};

struct PanelState : PanelCalculator {
    WindowHandle title_window = -1;
    WindowHandle shadow_bottom = -1;
    WindowHandle shadow_right = -1;
    WindowHandle face_window = -1;
    WindowHandle brp_shadow = -1;
    WindowHandle brp_window = -1;
};

// Attribute of the display line (light green on black).
constexpr int16_t DISPLAY_ATTR_START = 0x0A;

// The program's one panel record.
PanelState& panel_state();

// The attribute the display line is drawn with; start-up sets it.
int16_t display_attr();
void display_attr_set(int16_t attr);

// Both calculator states as at power-on (everything 0, entry_pos
// ENTRY_DONE, automatic mode), prefixes and panel switches 0; the window
// handles are kept.
void panel_reset_calculators(PanelState& p);

// Both calculator states cleared (entry_pos ENTRY_DONE, automatic mode),
// prefixes and panel switches 0, no windows.
void panel_reset();

} // namespace mk52
