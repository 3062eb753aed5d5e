// The 256 glyphs of the text-mode font as Unicode: the font's pictures for
// 00h-1Fh and 7Fh, code page 866 for 80h-F1h, the font's mathematical glyphs
// for F2h-FFh. Input uses the table backwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mk52 {

char32_t glyph_codepoint(uint8_t byte);

// UTF-8 of a Unicode code point, appended to out.
void append_utf8(std::string& out, char32_t codepoint);

// The code point of the UTF-8 character that starts the size bytes at text,
// with the bytes it takes in length. A byte that starts no complete sequence
// (a stray continuation byte, a lead byte UTF-8 never uses, a sequence broken
// off or cut short by the end) gives -1 with length 1.
int32_t utf8_decode(const char* text, std::size_t size, std::size_t& length);

// Whether what utf8_decode gave (code point c in length bytes) is a character
// of text: not -1, nor an overlong form, a surrogate or past U+10FFFF, which
// utf8_decode lets through.
bool utf8_is_text(int32_t c, std::size_t length);

// UTF-8 of one byte's glyph.
std::string glyph_utf8(uint8_t byte);

// The byte whose glyph is codepoint, or -1. Code 00h shares the space with
// 20h; the space maps back to 20h (FFh is the no-break space, U+00A0).
int glyph_byte(char32_t codepoint);

// The capital of a Latin or Cyrillic letter (U+0400..U+045F, Ё among them);
// any other character as it is. Names are upper-cased and compared by this
// one rule wherever they are typed, shown or looked for.
char32_t letter_upper_case(char32_t c);

// UTF-8 of a run of bytes (a CP866 string).
std::string cp866_to_utf8(const std::string& bytes);

// CP866 of a UTF-8 string; characters without a byte become '?'.
std::string utf8_to_cp866(const std::string& text);

} // namespace mk52
