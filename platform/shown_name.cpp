/*
 * Rewrites a string for display so that control characters and undecodable bytes appear as visible
 * escapes, while printable ASCII and accepted UTF-8 text pass through unchanged.
 */
#include "platform/shown_name.h"

#include "platform/glyphs.h"

#include <cstdint>
#include <cstdio>

namespace mk52 {

namespace {

void append_hex(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

} // namespace

std::string shown_name(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1B) {
            out += "\\e";
            ++i;
        } else if (byte == '\\') {
            // Doubled, so that a name really containing \x1B as four characters differs from an
            // escaped byte.
            out += "\\\\";
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            append_hex(out, byte);
            ++i;
        } else if (byte < 0x80) {
            out += text[i++];
        } else {
            std::size_t length = 0;
            const int32_t c = utf8_decode(text.data() + i, text.size() - i, length);
            // C1 controls (U+0080..U+009F) act on some terminals too, and an
            // overlong form may spell any control at all.
            if (!utf8_is_text(c, length) || c < 0xA0) {
                // Escapes one byte only and decodes again from the next, so a good character after
                // a stray byte is kept.
                append_hex(out, byte);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    return out;
}

} // namespace mk52
