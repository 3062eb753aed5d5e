// The emulated VGA's character generator: the 8 x 16 font made at build time
// from the console font, laid out as the font plane holds it.
#pragma once

#include "platform/host/pc.h"

#include <cstdint>

namespace mk52 {

extern const uint8_t VGA_FONT[FONT_BYTES];

} // namespace mk52
