// Linux console fonts (PSF version 1 and 2) with their Unicode tables: the
// glyphs of an 8-pixel-wide font and which code points each one shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mk52 {

struct PsfFont {
    int height = 0;                           // scan lines per glyph
    std::vector<std::vector<uint8_t>> glyphs; // one byte per scan line, bit 7 leftmost
    std::map<char32_t, int> glyph_of;         // code point -> glyph index
};

// Reads a whole (uncompressed) font file. False with the reason in error when
// it is no PSF font, is not 8 pixels wide, has no Unicode table or is cut
// short.
bool psf_parse(const uint8_t* data, std::size_t size, PsfFont& font, std::string& error);

} // namespace mk52
