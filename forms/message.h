// The forms' message line and their error bell.
#pragma once

#include "window/windows.h"

#include <cstdint>

namespace mk52 {

// Prints text (may be null: only the cursor is placed) on the message line
// of FormsState::message_window with attr (-1 = that window's text_attr),
// blanking what a longer previous message left; returns the text's length.
int16_t message_show(const char* text, int16_t attr);
// Where the message line is: a window (0, the default, shows nothing) and
// the cell its messages start at.
void message_set_place(WindowHandle window, int16_t row, int16_t column);

// Sounds the console bell (BEL through DOS function 02h) while beep_enabled.
void beep();
// Turns the bell on (nonzero) or off.
void beep_set_enabled(int16_t enabled);

} // namespace mk52
