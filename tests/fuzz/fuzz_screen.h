// What every target that draws must leave behind: a screen whose 25 lines
// decode to 80 glyphs each and map back to exactly the bytes in video
// memory, with the hardware cursor on the screen or hidden off it.
#pragma once

#include "platform/glyphs.h"
#include "platform/host/headless/headless_host.h"
#include "tests/fuzz/fuzz_check.h"

#include <string>
#include <vector>

namespace mk52 {

inline void check_screen_decodable(const HeadlessHost& host) {
    const std::vector<std::string> lines = host.screen_lines();
    FUZZ_CHECK(lines.size() == 25);
    for (int row = 0; row < 25; ++row) {
        const std::string bytes = utf8_to_cp866(lines[static_cast<size_t>(row)]);
        FUZZ_CHECK(bytes.size() == 80);
        for (int col = 0; col < 80; ++col)
            FUZZ_CHECK(static_cast<uint8_t>(bytes[static_cast<size_t>(col)]) ==
                       host.char_at(row, col));
    }
    if (host.cursor_visible())
        FUZZ_CHECK(host.cursor_row() >= 0 && host.cursor_row() < 25 && host.cursor_column() >= 0 &&
                   host.cursor_column() < 80);
}

} // namespace mk52
