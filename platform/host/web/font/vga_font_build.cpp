/*
 * Goes from each byte through its code point to a glyph and copies that into the byte's 32-byte
 * slot, collecting misses instead of stopping so that the caller can name them all.
 */
#include "platform/host/web/font/vga_font_build.h"

#include "platform/glyphs.h"

#include <cstring>

namespace mk52 {

namespace {

// Glyphs the console fonts draw under another code point.
char32_t look_alike(char32_t cp) {
    switch (cp) {
    case 0x25BA:
        return 0x25B6; // black right-pointing pointer -> triangle
    case 0x25C4:
        return 0x25C0; // black left-pointing pointer -> triangle
    default:
        return 0;
    }
}

} // namespace

void vga_font_build(const PsfFont& font, uint8_t* plane, std::vector<MissingGlyph>& missing) {
    missing.clear();
    std::memset(plane, 0, FONT_PLANE_BYTES);
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = glyph_codepoint(static_cast<uint8_t>(b));
        auto it = font.glyph_of.find(cp);
        if (it == font.glyph_of.end() && look_alike(cp) != 0)
            it = font.glyph_of.find(look_alike(cp));
        // The end test must come first, as the last test reads through the iterator.
        if (it == font.glyph_of.end() || font.height > 32 ||
            it->second >= static_cast<int>(font.glyphs.size())) {
            missing.push_back(MissingGlyph{static_cast<uint8_t>(b), cp});
            continue;
        }
        const std::vector<uint8_t>& g = font.glyphs[static_cast<std::size_t>(it->second)];
        // Byte 41h starts at 65 * 32 = 2080; a 16-line glyph fills 2080 to 2095 and the rest stays
        // zero from the memset.
        std::memcpy(plane + b * 32, g.data(), g.size());
    }
}

} // namespace mk52
