/*
 * Keeps an RGBA picture of an 80 x 25 text screen in step with its character cells and font,
 * redrawing just the cells that differ. The WebScreen is both the output and the memory of the
 * last picture: its cells, font, blink states and cursor are compared with the input, then
 * overwritten. Clearing its valid flag forces a full redraw, which is how a one-line message goes
 * through the same path.
 */
#include "platform/host/web/web_screen.h"

#include "platform/video_memory.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace mk52 {

namespace {

constexpr int COLUMNS = 80;
constexpr int ROWS = 25;
constexpr int GLYPH_ROWS = 16;

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) {
    return r | g << 8 | b << 16 | 0xFF000000u; // little-endian memory order R, G, B, A
}

// Indexed by the attribute's colour number: bit 0 is blue, bit 1 green, bit 2 red, bit 3 bright.
// Entry 6 has its green halved, which makes brown instead of dark yellow.
constexpr uint32_t PALETTE[16] = {
    rgba(0x00, 0x00, 0x00), rgba(0x00, 0x00, 0xAA), rgba(0x00, 0xAA, 0x00), rgba(0x00, 0xAA, 0xAA),
    rgba(0xAA, 0x00, 0x00), rgba(0xAA, 0x00, 0xAA), rgba(0xAA, 0x55, 0x00), rgba(0xAA, 0xAA, 0xAA),
    rgba(0x55, 0x55, 0x55), rgba(0x55, 0x55, 0xFF), rgba(0x55, 0xFF, 0x55), rgba(0x55, 0xFF, 0xFF),
    rgba(0xFF, 0x55, 0x55), rgba(0xFF, 0x55, 0xFF), rgba(0xFF, 0xFF, 0x55), rgba(0xFF, 0xFF, 0xFF),
};

// Scan lines of the underline cursor in a 16-line cell, as the BIOS sets it.
constexpr int CURSOR_FIRST = 13, CURSOR_LAST = 14;

void draw_cell(WebScreen& s, int row, int col, uint8_t attr, const uint8_t* glyph, int height,
               bool blink_on, bool cursor) {
    const uint32_t bg = PALETTE[attr_background(attr)];
    // Bit 7 blinks: in the off phase the text takes the background's colour.
    const uint32_t fg = (attr & ATTR_BLINK) && !blink_on ? bg : PALETTE[attr_foreground(attr)];
    for (int line = 0; line < height && line < GLYPH_ROWS; ++line) {
        const int y = row * height + line;
        if (y >= WEB_SCREEN_HEIGHT) break;
        uint8_t bits = glyph[line];
        if (cursor && line >= CURSOR_FIRST && line <= CURSOR_LAST) bits = 0xFF;
        uint32_t* p = s.pixels + y * WEB_SCREEN_WIDTH + col * 8;
        // Bit 7 of a glyph byte is the leftmost pixel.
        for (int x = 0; x < 8; ++x)
            p[x] = (bits & (0x80 >> x)) ? fg : bg;
    }
}

void grow(DirtyRect& d, int x, int y, int w, int h) {
    // An empty rectangle sits at 0, 0 and would drag the union to the corner, so the first cell
    // replaces it. After that the result is a bounding box: cells at 0, 0 and 16, 16 give 24 x 32
    // pixels, unchanged cells between them included.
    if (d.empty()) {
        d = DirtyRect{x, y, w, h};
        return;
    }
    const int right = std::max(d.x + d.width, x + w), bottom = std::max(d.y + d.height, y + h);
    d.x = std::min(d.x, x);
    d.y = std::min(d.y, y);
    d.width = right - d.x;
    d.height = bottom - d.y;
}

} // namespace

uint32_t vga_colour_rgba(int colour) {
    return PALETTE[colour & 15];
}

DirtyRect web_screen_render(WebScreen& s, const ScreenInput& in) {
    DirtyRect dirty;
    // The lower bound keeps the division below from dividing by zero. A height of 14 would allow
    // 28 rows, so the 25 of the text screen decide.
    const int height = std::clamp(in.char_height, 1, GLYPH_ROWS);
    const int rows = std::min(ROWS, WEB_SCREEN_HEIGHT / height);
    bool glyph_changed[256];
    for (int c = 0; c < 256; ++c)
        glyph_changed[c] = !s.valid || std::memcmp(s.font + c * 32, in.font + c * 32, height) != 0;
    const bool cursor_shown =
        in.cursor_visible && in.cursor_on && in.cursor_row < rows && in.cursor_col < COLUMNS;
    // Row and column -1 match no cell, so a hidden cursor, or one in its off phase, is erased by
    // redrawing the cell that had it.
    const int cur_row = cursor_shown ? in.cursor_row : -1,
              cur_col = cursor_shown ? in.cursor_col : -1;
    if (!s.valid) std::fill(std::begin(s.pixels), std::end(s.pixels), PALETTE[0]);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const int i = r * COLUMNS + c;
            const uint8_t ch = in.cells[i * 2], attr = in.cells[i * 2 + 1];
            const bool blinking = (attr & ATTR_BLINK) != 0;
            const bool cursor_here = r == cur_row && c == cur_col;
            const bool was_cursor = r == s.cursor_row && c == s.cursor_col;
            // The blink phase counts only for blinking cells; the others survive a phase change
            // undrawn. A moved cursor fails the last test in two cells, the old one and the new
            // one.
            if (s.valid && !glyph_changed[ch] && s.cells[i * 2] == ch &&
                s.cells[i * 2 + 1] == attr && (!blinking || s.blink_shown[i] == in.blink_on) &&
                cursor_here == was_cursor)
                continue;
            draw_cell(s, r, c, attr, in.font + ch * 32, height, in.blink_on, cursor_here);
            s.cells[i * 2] = ch;
            s.cells[i * 2 + 1] = attr;
            s.blink_shown[i] = in.blink_on;
            grow(dirty, c * 8, r * height, 8, height);
        }
    std::memcpy(s.font, in.font, sizeof s.font);
    // Stored only after the loop, because every cell is compared with the old cursor position.
    s.cursor_row = cur_row;
    s.cursor_col = cur_col;
    // The fill above also touched pixels outside the text rows, so the whole picture is reported.
    if (!s.valid) dirty = DirtyRect{0, 0, WEB_SCREEN_WIDTH, WEB_SCREEN_HEIGHT};
    s.valid = true;
    return dirty;
}

bool web_screen_blinks(const ScreenInput& in) {
    // Tests cursor_visible, not cursor_on: in its off phase the cursor still needs the timer to
    // come back.
    if (in.cursor_visible) return true;
    for (int i = 0; i < COLUMNS * ROWS; ++i)
        if (in.cells[i * 2 + 1] & ATTR_BLINK) return true;
    return false;
}

DirtyRect web_screen_message(WebScreen& s, const uint8_t* font, const char* text, int row) {
    uint8_t cells[COLUMNS * ROWS * 2];
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        cells[i * 2] = ' ';
        cells[i * 2 + 1] = 0x07;
    }
    // Text beyond 80 characters is cut. Twenty characters start at column 30.
    const int length = static_cast<int>(std::min<std::size_t>(std::strlen(text), COLUMNS));
    const int start = (COLUMNS - length) / 2;
    if (row >= 0 && row < ROWS)
        for (int k = 0; k < length; ++k)
            cells[(row * COLUMNS + start + k) * 2] = static_cast<uint8_t>(text[k]);
    s.valid = false;
    ScreenInput in;
    in.cells = cells;
    in.font = font;
    return web_screen_render(s, in);
}

} // namespace mk52
