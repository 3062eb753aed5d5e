#include "tools/display_text.h"

#include "engine/number_text.h"

#include <cmath>
#include <cstdio>

namespace mk52 {

uint32_t display_hex_digits(double x) {
    // fmod is exact, so X beyond the 64-bit range still gives its low bits.
    const double two32 = 4294967296.0;
    double low = std::fmod(std::trunc(x), two32);
    if (low < 0) low += two32;
    return static_cast<uint32_t>(low);
}

std::string display_text(double x, bool hex) {
    char text[NUMBER_TEXT_SIZE];
    // Not finite there is no integer: the face shows the number text then.
    if (!hex || !std::isfinite(x)) {
        format_display_number(x, text);
    } else {
        std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(display_hex_digits(x)));
    }
    return text;
}

} // namespace mk52
