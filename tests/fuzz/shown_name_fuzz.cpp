// Names shown in messages, from any bytes: what reaches the terminal holds
// no control character and only valid UTF-8, and its escapes read back give
// the name exactly, so nothing was lost or made up.
#include "platform/glyphs.h"
#include "platform/shown_name.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <string>

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string shown = mk52::shown_name(name);
    std::string back;
    for (std::size_t i = 0; i < shown.size();) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
        if (byte == '\\') {
            FUZZ_CHECK(i + 1 < shown.size());
            const char kind = shown[i + 1];
            if (kind == 'e') {
                back += '\x1B';
                i += 2;
            } else if (kind == '\\') {
                back += '\\';
                i += 2;
            } else {
                FUZZ_CHECK(kind == 'x' && i + 3 < shown.size());
                const int high = hex_value(shown[i + 2]), low = hex_value(shown[i + 3]);
                FUZZ_CHECK(high >= 0 && low >= 0);
                back += static_cast<char>(high * 16 + low);
                i += 4;
            }
            continue;
        }
        if (byte < 0x80) {
            back += shown[i++];
            continue;
        }
        std::size_t length = 0;
        const int32_t c = mk52::utf8_decode(shown.data() + i, shown.size() - i, length);
        FUZZ_CHECK(c >= 0xA0 && length > 0);
        back.append(shown, i, length);
        i += length;
    }
    FUZZ_CHECK(back == name);
    return 0;
}
