// The character generator's font for the emulated VGA: for each of the 256
// bytes the console font's glyph of the code point that the glyph table gives
// that byte, laid out as the font plane holds it.
#pragma once

#include "platform/host/web/font/psf_font.h"

#include <cstdint>
#include <vector>

namespace mk52 {

constexpr uint32_t FONT_PLANE_BYTES = 256 * 32; // 32 bytes per code, as plane 2 holds it

struct MissingGlyph {
    uint8_t byte;
    char32_t codepoint;
};

// Fills plane (FONT_PLANE_BYTES): code c's scan line s at c * 32 + s, lines
// past the font's height blank. A code point the font lacks may be shown by
// the glyph of a look-alike (the console fonts hold the pointers ► ◄ as the
// triangles ▶ ◀). Every byte that still finds no glyph is listed in missing;
// the plane is complete when missing is empty. Fonts taller than 32 lines
// cannot be laid out and report every byte.
void vga_font_build(const PsfFont& font, uint8_t* plane, std::vector<MissingGlyph>& missing);

} // namespace mk52
