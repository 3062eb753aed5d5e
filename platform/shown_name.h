// A name from outside (the command line, a file name) made safe to show in a
// message on a terminal: printed raw, an escape sequence in it would act on
// the terminal (clear it, move the cursor, ring the bell).
#pragma once

#include <string>
#include <string_view>

namespace mk52 {

// The text with valid UTF-8 letters kept and control characters and invalid
// bytes written out: "\e" for Esc, "\\" for a backslash, "\x07" for others.
std::string shown_name(std::string_view text);

} // namespace mk52
