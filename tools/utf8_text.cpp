/*
 * Turns UTF-8 bytes into code points and back, one character at a time; a malformed sequence ends
 * decoding at its first byte, so out then holds just the characters before it.
 */
#include "tools/utf8_text.h"

#include "platform/glyphs.h"

namespace mk52 {

bool decode_utf8(std::string_view text, std::u32string& out, std::size_t& bad_at) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 0;
        const int32_t c = utf8_decode(text.data() + i, text.size() - i, n);
        if (!utf8_is_text(c, n)) {
            bad_at = i;
            return false;
        }
        out += static_cast<char32_t>(c);
        i += n;
    }
    return true;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        append_utf8(out, c);
    return out;
}

} // namespace mk52
