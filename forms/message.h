// The forms' message line and their error bell.
#pragma once

#include <cstdint>

namespace mk52 {

// Prints text (may be null: only the cursor is placed) on the message line
// of FormsState::message_window with attr (-1 = that window's text_attr),
// blanking what a longer previous message left; returns the text's length.
int16_t message_show(const char* text, int16_t attr);

// Sounds the console bell (BEL through DOS function 02h) while beep_enabled.
void beep();

} // namespace mk52
