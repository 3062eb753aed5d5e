/*
 * Keeps a window's cursor inside its buffer, scrolls the view to it and puts the hardware cursor
 * where the active window needs it. win_goto passes a position to win_set_cursor, which stores it
 * and calls win_sync. win_sync wraps the cursor first, then scrolls, and places the hardware
 * cursor last, as each step uses the result of the one before. The output state is one object
 * shared by the window system.
 */
#include "platform/bios_video.h"
#include "window/internal.h"
#include "window/output.h"
#include "window/video.h"
#include "window/windows.h"

namespace mk52 {

namespace {

OutputState output;

int16_t positive_mod(int32_t value, int32_t size) {
    // The remainder takes the sign of value, so -1 % 80 is -1 and needs 80 added to become 79.
    // size must not be 0.
    int32_t m = value % size;
    return static_cast<int16_t>(m < 0 ? m + size : m);
}

// Wraps the cursor into the buffer. Columns and rows below -1 (no caller
// makes them) wrap by modulo like -1 does, so the cursor always ends inside.
void normalise_cursor(Window& w) {
    // An empty buffer has no cell to wrap to, and the modulo below would divide by zero.
    if (w.cols <= 0 || w.rows <= 0) {
        w.cursor_row = 0;
        w.cursor_col = 0;
        return;
    }
    int32_t row = w.cursor_row, col = w.cursor_col;
    // Moves down one row however far the column overshoots: with 80 columns, 85 and 165 both
    // become column 5 of the next row.
    if (col >= w.cols) {
        col %= w.cols;
        row += 1;
    }
    if (row >= w.rows) row %= w.rows;
    // Column -1 of row 0 in a buffer of 25 by 80 becomes column 79 of row -1, which then wraps to
    // row 24.
    if (col < 0) {
        col = positive_mod(col, w.cols);
        row -= 1;
    }
    if (row < 0) row = positive_mod(row, w.rows);
    if (row >= w.rows) row %= w.rows;
    w.cursor_row = static_cast<int16_t>(row);
    w.cursor_col = static_cast<int16_t>(col);
}

} // namespace

const OutputState& output_state() {
    return output;
}
OutputState& win_output() {
    return output;
}
void win_set_cursor_follow(int16_t follow) {
    output.cursor_follow = follow;
}

void output_reset() {
    output = OutputState{};
}

// Changes only the scroll fields and returns true when they changed; the caller then has to
// recompose and flush.
bool win_keep_cursor_visible(WindowHandle handle) {
    Window* wp = win_record(handle);
    if (wp == nullptr) return false;
    Window& w = *wp;
    int16_t width = win_text_width(w), height = win_text_height(w);
    int16_t step = width >= 8 ? 8 : 1;
    int16_t old_row = w.scroll_row, old_col = w.scroll_col;
    // Leaves a margin of step columns after the cursor: width 40, scroll 0 and cursor 40 of 132
    // columns give scroll 8, showing columns 8 to 47.
    if (w.cursor_col >= w.scroll_col + width) {
        if (w.cursor_col < w.cols - step) {
            int32_t s = w.cursor_col + step - width;
            w.scroll_col = static_cast<int16_t>(s < 0 ? 0 : s);
        } else if (width < 2) {
            w.scroll_col = static_cast<int16_t>(w.cols - 1);
        } else {
            // This is one more than the last full view, 93 for 132 columns and width 40;
            // win_compose brings it back to 92.
            w.scroll_col = static_cast<int16_t>(w.cols - width + 1);
        }
    } else if (w.cursor_col < w.scroll_col) {
        w.scroll_col = w.cursor_col < step ? 0 : static_cast<int16_t>(w.cursor_col - step);
    }
    // Rows scroll just far enough to put the cursor on the last or the first visible row.
    if (w.cursor_row >= w.scroll_row + height)
        w.scroll_row = static_cast<int16_t>(w.cursor_row - height + 1);
    else if (w.cursor_row < w.scroll_row)
        w.scroll_row = w.cursor_row;
    return w.scroll_row != old_row || w.scroll_col != old_col;
}

void win_normalise_cursor(WindowHandle handle) {
    Window* w = win_record(handle);
    if (w != nullptr) normalise_cursor(*w);
}

void win_place_hardware_cursor() {
    const WindowTable& t = win_table();
    WindowHandle a = t.active_window;
    if (!win_is_open(a)) {
        vid_set_cursor(CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COLUMN);
        return;
    }
    const Window& w = t.windows[a];
    if ((w.flags & WF_CURSOR) == 0 || (w.flags & WF_VISIBLE) == 0) {
        vid_set_cursor(CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COLUMN);
        return;
    }
    // From buffer to screen: cursor row 12, scroll 10, top 5 and a frame of 1 give row 8.
    int16_t f = win_frame_width(w);
    vid_set_cursor(static_cast<int16_t>(w.cursor_row - w.scroll_row + w.top + f),
                   static_cast<int16_t>(w.cursor_col - w.scroll_col + w.left + f));
}

void win_sync(WindowHandle handle) {
    if (!win_is_open(handle)) return;
    Window& w = win_own_table().windows[handle];
    normalise_cursor(w);
    if ((w.flags & WF_VISIBLE) == 0) return;
    if (win_keep_cursor_visible(handle)) {
        // The whole stack is composed because this window alone would paint over those above it.
        // It also has to precede the hardware cursor, since win_compose may still correct the
        // scroll.
        win_recompose_all();
        win_flush(handle);
    }
    win_place_hardware_cursor();
}

int16_t win_set_cursor(WindowHandle handle, int16_t row, int16_t col) {
    if (!win_is_open(handle)) return -1;
    Window& w = win_own_table().windows[handle];
    w.cursor_row = row;
    w.cursor_col = col;
    win_sync(handle);
    return 0;
}

// With no window open the position is a screen position; otherwise it is a cell of the active
// window's buffer. The output state keeps it as given, before any wrapping.
void win_goto(int16_t row, int16_t col) {
    output.screen_row = row;
    output.screen_col = col;
    const WindowTable& t = win_table();
    if (t.open_count == 0) {
        vid_set_cursor(row, col);
        return;
    }
    win_set_cursor(t.active_window, row, col);
}

} // namespace mk52
