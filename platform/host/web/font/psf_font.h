// Linux console fonts (PSF version 1 and 2) with their Unicode tables: the
// glyphs of an 8-pixel-wide font and which code points each one shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace mk52 {

struct PsfFont {
    int height = 0;                           // scan lines per glyph
    std::vector<std::vector<uint8_t>> glyphs; // one byte per scan line, bit 7 leftmost
    std::map<char32_t, int> glyph_of;         // code point -> glyph index
};

// Why a font file was refused.
enum class PsfError : uint8_t {
    None,
    NotPsf,         // neither version's magic number
    NotEightWide,   // glyphs of another width
    NoUnicodeTable, // nothing says which code points a glyph shows
    BadHeader,      // a version 2 header size outside the file
    GlyphsCutShort, // fewer glyph bytes than the header says, or a size no text mode has
    TableCutShort,  // the Unicode table ends before every glyph's list
};

// The reason as the font tool tells it.
const char* psf_error_text(PsfError e);

// Reads a whole (uncompressed) font file into font; PsfError::None when it
// is a PSF font 8 pixels wide with its Unicode table.
PsfError psf_parse(const uint8_t* data, std::size_t size, PsfFont& font);

} // namespace mk52
