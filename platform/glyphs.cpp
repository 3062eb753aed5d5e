/*
 * Converts between the font's bytes and UTF-8: bytes go through the GLYPHS table and
 * append_utf8(), text comes back through utf8_decode() and text_byte().
 */
#include "platform/glyphs.h"

namespace mk52 {

// The ranges choose one to four bytes, six bits in each continuation byte. U+0416 takes two: 0xC0
// | 0x10 gives D0, 0x80 | 0x16 gives 96.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string glyph_utf8(uint8_t byte) {
    std::string s;
    append_utf8(s, GLYPHS[byte]);
    return s;
}

char32_t letter_upper_case(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20; // а..я
    // This row lies 50h above its capitals, not 20h: U+0451 becomes U+0401.
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50; // ѐ..џ, ё among them
    return c;
}

std::string cp866_to_utf8(const std::string& bytes) {
    std::string s;
    // Unsigned, so bytes from 80h up do not become negative indexes.
    for (unsigned char c : bytes)
        append_utf8(s, GLYPHS[c]);
    return s;
}

std::string utf8_to_cp866(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // An invalid byte becomes '?' on its own: what follows is read anew.
        std::size_t length = 0;
        // The loop relies on length being at least 1 here, or it would never advance.
        const int32_t cp = utf8_decode(text.data() + i, text.size() - i, length);
        i += length;
        const int b = text_byte(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

} // namespace mk52
