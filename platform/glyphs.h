// The 256 glyphs of the text-mode font as Unicode: the font's pictures for
// 00h-1Fh and 7Fh, code page 866 for 80h-F1h, the font's mathematical glyphs
// for F2h-FFh. Input uses the table backwards.
#pragma once

#include "platform/glyph_table.h" // glyph_codepoint, glyph_byte, utf8_decode, utf8_is_text

#include <cstddef>
#include <cstdint>
#include <string>

namespace mk52 {

// UTF-8 of a Unicode code point, appended to out.
void append_utf8(std::string& out, char32_t codepoint);

// UTF-8 of one byte's glyph.
std::string glyph_utf8(uint8_t byte);

// The capital of a Latin or Cyrillic letter (U+0400..U+045F, Ё among them);
// any other character as it is. Names are upper-cased and compared by this
// one rule wherever they are typed, shown or looked for.
char32_t letter_upper_case(char32_t c);

// UTF-8 of a run of bytes (a CP866 string).
std::string cp866_to_utf8(const std::string& bytes);

// CP866 of a UTF-8 string; characters without a byte become '?'.
std::string utf8_to_cp866(const std::string& text);

} // namespace mk52
