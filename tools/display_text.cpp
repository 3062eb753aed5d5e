#include "tools/display_text.h"

#include "engine/number_text.h"

#include <cmath>
#include <cstdio>

namespace mk52 {

std::string display_text(double x, bool hex) {
    char text[NUMBER_TEXT_SIZE];
    // Not finite there is no integer: the face shows the number text then.
    if (!hex || !std::isfinite(x)) {
        format_display_number(x, text);
    } else {
        std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(display_hex_value(x)));
    }
    return text;
}

} // namespace mk52
