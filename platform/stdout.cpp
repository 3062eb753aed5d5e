/*
 * Passes text to the host's standard output, formatting it first in a stack buffer where asked;
 * empty text never reaches the host.
 */
#include "platform/stdout.h"

#include "platform/host/host.h"

#include <cstdarg>
#include <cstdio>

namespace mk52 {

void stdout_write(std::string_view text) {
    if (!text.empty()) host().write_stdout(text.data(), text.size());
}

void stdout_printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the uncut length: for 2000, len is 1023.
    size_t len =
        static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1;
    stdout_write(std::string_view(buffer, len));
}

} // namespace mk52
