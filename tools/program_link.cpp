#include "tools/program_link.h"

namespace mk52 {

std::string base64url(const uint8_t* data, std::size_t size) {
    static const char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        // Up to three bytes make up to four characters; a short group gives
        // two or three characters and no padding.
        const std::size_t n = size - i < 3 ? size - i : 3;
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (n > 1) group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (n > 2) group |= data[i + 2];
        for (std::size_t c = 0; c <= n; ++c)
            out += ALPHABET[(group >> (18 - 6 * c)) & 63];
    }
    return out;
}

std::string program_link(const uint8_t (&program)[PROGRAM_SIZE], std::string_view base) {
    std::size_t used = PROGRAM_SIZE;
    while (used > 0 && program[used - 1] == 0)
        --used;
    return std::string(base) + "#program=" + base64url(program, used);
}

} // namespace mk52
