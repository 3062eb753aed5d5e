/*
 * Builds the screen picture in memory: window text and frames are painted into screen_image, 80
 * cells a row with a character and an attribute byte each. Nothing painted here shows until
 * screen_image_flush_run copies cells to the display. Windows are composed along stacking_list
 * from position 1 up, so a later window paints over an earlier one. win_uncover takes a window out
 * of the picture by copying backdrop over its rectangle; windows that share those cells must then
 * be composed again.
 */
#include "window/internal.h"
#include "window/video.h"
#include "window/windows.h"

#include <cstring>

namespace mk52 {

void screen_image_put(int16_t row, int16_t col, uint8_t ch, int16_t attr) {
    if (row < 0 || row > SCREEN_LAST_ROW || col < 0 || col > SCREEN_LAST_COLUMN) return;
    // Two bytes a cell: row 2, column 5 starts at (2 * 80 + 5) * 2 = 330.
    uint8_t* cell = win_own_table().screen_image + (row * 80 + col) * 2;
    cell[0] = ch;
    cell[1] = static_cast<uint8_t>(attr);
}

void screen_image_flush_run(int16_t row, int16_t col, int32_t count) {
    if (row < 0 || row > SCREEN_LAST_ROW) return;
    int32_t first = col, last = static_cast<int32_t>(col) + count - 1;
    // Cuts the run to the screen: col -3 with count 10 spans -3 to 6 and is written as columns 0
    // to 6, 7 cells. A count of 0 or less leaves first above last and writes nothing.
    if (first < 0) first = 0;
    if (last > SCREEN_LAST_COLUMN) last = SCREEN_LAST_COLUMN;
    if (first > last) return;
    vid_write_cells(row, static_cast<int16_t>(first),
                    win_table().screen_image + (row * 80 + first) * 2,
                    static_cast<int16_t>(last - first + 1));
}

int16_t win_stack_position(WindowHandle handle) {
    const WindowTable& t = win_table();
    for (int16_t p = 1; p <= t.stack_count && p <= MAX_WINDOWS; ++p)
        if (t.stacking_list[p] == handle) return p;
    // Positions start at 1, so 0 can stand for a window that is not listed.
    return 0;
}

int16_t win_compose(WindowHandle handle) {
    Window* wp = win_record(handle);
    if (wp == nullptr || wp->buffer == nullptr) return -1;
    Window& w = *wp;
    int16_t width = win_text_width(w), height = win_text_height(w);
    if (width < 0 || height < 0) return -1;
    // Pulls the view back to the buffer's end: 100 columns, a width of 30 and scroll_col 80 give
    // 70.
    if (w.scroll_col + width > w.cols) w.scroll_col = static_cast<int16_t>(w.cols - width);
    if (w.scroll_row + height > w.rows) w.scroll_row = static_cast<int16_t>(w.rows - height);
    // Must follow the two lines above, which go negative when the buffer is smaller than the text
    // area: 20 columns in a width of 30 give -10, then 0.
    if (w.scroll_col < 0) w.scroll_col = 0;
    if (w.scroll_row < 0) w.scroll_row = 0;
    int16_t f = win_frame_width(w);
    for (int16_t i = 0; i < height; ++i) {
        int32_t brow = w.scroll_row + i;
        // Text-area cells beyond the buffer are not painted and keep what screen_image held.
        if (brow >= w.rows) break;
        for (int16_t j = 0; j < width; ++j) {
            int32_t bcol = w.scroll_col + j;
            if (bcol >= w.cols) break;
            const uint8_t* cell = w.buffer + (brow * w.cols + bcol) * 2;
            screen_image_put(static_cast<int16_t>(w.top + f + i),
                             static_cast<int16_t>(w.left + f + j), cell[0], cell[1]);
        }
    }
    return 0;
}

namespace {

// Where the position mark lies along a side of length `size` (text-area
// height or width), or -1 when there is none.
int16_t mark_position(int16_t scroll, int16_t buffer_size, int16_t size) {
    // e is the largest scroll; at 0 or less the whole buffer fits and there is nothing to mark.
    // With 100 rows in a height of 20, e is 80 and scroll 40 gives 50 percent, position 10.
    int16_t e = static_cast<int16_t>(buffer_size - size);
    if (e <= 0) return -1;
    int32_t p = (static_cast<int32_t>(scroll) * 100 / e) * size / 100;
    // Positions count from 1. For a size of 3 or more, 1 is kept for scroll 0 and the last
    // position for scroll e, so a mark at either end means there is no more text that way. At size
    // 2 a scroll in between is raised to 2 and then put back to 1.
    if (p == 0) p = 1;
    if (p == 1 && scroll != 0) p = 2;
    if (p == size && scroll != e) p = size - 1;
    return static_cast<int16_t>(p);
}

} // namespace

void win_draw_frame(WindowHandle handle, int16_t style) {
    Window* wp = win_record(handle);
    if (wp == nullptr) return;
    const Window& w = *wp;
    // -1 asks for the window's own style, held in bits 5 and 6 of its flags.
    if (style == -1) style = static_cast<int16_t>((w.flags >> 5) & 3);
    // Style 3 has no character set; it falls back to set 0.
    if (style < 0 || style >= FRAME_STYLES) style = 0;
    const uint8_t* set = FRAME_SETS[style];
    int16_t a = w.frame_attr;

    // -1 equals no row or column on the screen, so without a mark the loops below draw plain
    // sides.
    int16_t vmark = -1, hmark = -1;
    if ((w.flags & WF_POSITION_MARKS) != 0) {
        int16_t p = mark_position(w.scroll_row, w.rows, win_text_height(w));
        if (p >= 0) vmark = static_cast<int16_t>(w.top + p);
        p = mark_position(w.scroll_col, w.cols, win_text_width(w));
        if (p >= 0) hmark = static_cast<int16_t>(w.left + p);
    }

    screen_image_put(w.top, w.left, set[FRAME_TOP_LEFT], a);
    screen_image_put(w.top, w.right, set[FRAME_TOP_RIGHT], a);
    screen_image_put(w.bottom, w.left, set[FRAME_BOTTOM_LEFT], a);
    screen_image_put(w.bottom, w.right, set[FRAME_BOTTOM_RIGHT], a);
    // The corners are left out of both loops. The horizontal mark goes on the bottom side only,
    // the vertical one on the left side only.
    for (int16_t c = static_cast<int16_t>(w.left + 1); c < w.right; ++c) {
        screen_image_put(w.top, c, set[FRAME_HORIZONTAL], a);
        screen_image_put(w.bottom, c, c == hmark ? set[FRAME_CROSS] : set[FRAME_HORIZONTAL], a);
    }
    for (int16_t r = static_cast<int16_t>(w.top + 1); r < w.bottom; ++r) {
        screen_image_put(r, w.left, r == vmark ? set[FRAME_CROSS] : set[FRAME_VERTICAL], a);
        screen_image_put(r, w.right, set[FRAME_VERTICAL], a);
    }

    // The title goes last because it overwrites part of the top side.
    if (w.title == nullptr || w.title[0] == '\0') return;
    int32_t len = static_cast<int32_t>(std::strlen(w.title));
    int32_t room = w.right - w.left - 1;
    int32_t n = len < room ? len : room;
    if (n <= 0) return;
    // Centred between the corners: left 10, right 30 and a title of 6 leave room 19 and start at
    // 10 + 1 + 13 / 2 = 17. A longer title loses its end.
    int32_t start = w.left + 1 + (room - n) / 2;
    for (int32_t i = 0; i < n; ++i)
        screen_image_put(w.top, static_cast<int16_t>(start + i), static_cast<uint8_t>(w.title[i]),
                         w.title_attr);
}

void win_recompose_except(WindowHandle skip) {
    WindowTable& t = win_own_table();
    for (int16_t p = 1; p <= t.stack_count && p <= MAX_WINDOWS; ++p) {
        WindowHandle h = t.stacking_list[p];
        if (h == skip) continue;
        Window* w = win_record(h);
        // The frame belongs to the window's layer, so it is drawn before the next window up is
        // composed.
        if (w == nullptr || (w->flags & WF_VISIBLE) == 0 || (w->flags & WF_OPEN) == 0) continue;
        win_compose(h);
        if ((w->flags & WF_FRAMED) != 0) win_draw_frame(h, -1);
    }
}

void win_recompose_all() {
    win_recompose_except(-1);
}

// Changes screen_image alone; the caller still has to flush the rectangle. The edges come from the
// window's record, so they must not have been changed yet.
void win_uncover(WindowHandle handle) {
    Window* w = win_record(handle);
    if (w == nullptr) return;
    WindowTable& t = win_own_table();
    // memcpy has no bounds check such as screen_image_put makes, so the rectangle is cut to the
    // screen first.
    int16_t top = w->top < 0 ? 0 : w->top,
            bottom = w->bottom > SCREEN_LAST_ROW ? SCREEN_LAST_ROW : w->bottom;
    int16_t left = w->left < 0 ? 0 : w->left,
            right = w->right > SCREEN_LAST_COLUMN ? SCREEN_LAST_COLUMN : w->right;
    if (left > right) return;
    for (int16_t r = top; r <= bottom; ++r) {
        int offset = (r * 80 + left) * 2;
        std::memcpy(t.screen_image + offset, t.backdrop + offset,
                    static_cast<std::size_t>(right - left + 1) * 2);
    }
}

void win_raise(WindowHandle handle) {
    WindowTable& t = win_own_table();
    if (t.stack_count < 1) return;
    if (t.stack_count > MAX_WINDOWS) t.stack_count = MAX_WINDOWS;
    int16_t p = win_stack_position(handle);
    // For an unlisted window the caller must have raised stack_count already; otherwise the store
    // below would replace the top window.
    if (p == 0) p = t.stack_count; // newly added: the caller made room on top
    // Closes the gap the window leaves: 3, 5, 7 with 3 raised becomes 5, 7, 3.
    for (int16_t i = p; i < t.stack_count; ++i)
        t.stacking_list[i] = t.stacking_list[i + 1];
    t.stacking_list[t.stack_count] = handle;
}

// Looks only at visible, open windows above this one, and their frames count as cover. Whether the
// cell lies inside the window itself is not checked.
int16_t win_cell_uncovered(WindowHandle handle, int16_t row, int16_t col) {
    const WindowTable& t = win_table();
    // A window that is not listed lies under every listed one.
    int16_t p = win_stack_position(handle);
    for (int16_t i = static_cast<int16_t>(p + 1); i <= t.stack_count && i <= MAX_WINDOWS; ++i) {
        const Window* w = win_record(t.stacking_list[i]);
        if (w == nullptr || (w->flags & WF_VISIBLE) == 0 || (w->flags & WF_OPEN) == 0) continue;
        if (row >= w->top && row <= w->bottom && col >= w->left && col <= w->right) return 0;
    }
    return 1;
}

} // namespace mk52
