/*
 * Carries out the video calls on the shared pc() record: cursor and mode are plain fields there,
 * adapter queries are answered from its configuration, and blanking goes through video_poke.
 */
#include "platform/bios_video.h"

#include "platform/pc_state.h"

namespace mk52 {

void bios_set_cursor(uint8_t row, uint8_t col) {
    PcState& s = pc();
    s.cursor_row = row;
    s.cursor_col = col;
}

void bios_get_cursor(uint8_t& row, uint8_t& col) {
    row = pc().cursor_row;
    col = pc().cursor_col;
}

bool bios_cursor_visible() {
    return pc().cursor_row < SCREEN_ROWS && pc().cursor_col < SCREEN_COLUMNS;
}

void bios_scroll_blank(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr) {
    // Only the far edges are clamped; a top or left beyond them leaves the loops empty, so nothing
    // is written.
    if (bottom >= SCREEN_ROWS) bottom = SCREEN_ROWS - 1;
    if (right >= SCREEN_COLUMNS) right = SCREEN_COLUMNS - 1;
    uint16_t segment = video_display_segment();
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            // Each cell takes two bytes, character then attribute: row 1, column 2 gives (80 + 2)
            // * 2 = 164.
            uint32_t off = static_cast<uint32_t>(r * SCREEN_COLUMNS + c) * 2;
            video_poke(segment, off, ' ');
            video_poke(segment, off + 1, attr);
        }
}

uint8_t bios_video_mode() {
    return pc().video_mode;
}

VideoRegs bios_display_combination() {
    VideoRegs r;
    r.ax = 0x1A00;
    if (pc().config.adapter == Adapter::Vga) {
        r.ax = 0x1A00 | DISPLAY_COMBINATION_ANSWER; // AH as called
        r.bx = DISPLAY_VGA_COLOUR;                  // active; none inactive
    }
    return r;
}

uint8_t bios_ega_information() {
    Adapter a = pc().config.adapter;
    // Memory code 3 on EGA/VGA: 256 KiB installed.
    return (a == Adapter::Ega || a == Adapter::Vga) ? 0x03 : EGA_INFORMATION_NONE;
}

} // namespace mk52
