// The standard-output service: where the maths handler's lines, the mouse
// layer's consistency reports and the fatal video message go. The installed
// host decides where that is (the terminal host keeps it off the face).
#pragma once

#include <string_view>

namespace mk52 {

void stdout_write(std::string_view text);

// printf-style; the text is formatted into a bounded buffer (longer output is
// cut at 1023 bytes).
void stdout_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace mk52
