/*
 * Puts text and attributes into window buffers and shows the cells that can be seen. With a window
 * open, strings end up in win_putc_in, which stores one cell, shows it where no higher window
 * covers it and advances the cursor; with none open, win_putc writes to the display at the screen
 * cursor. String output turns cursor_follow off, writes, turns it on again and then places the
 * cursor once. Clearing and re-colouring change the buffer first and rebuild the screen image only
 * for a visible window.
 */
#include "window/output.h"
#include "window/internal.h"
#include "window/video.h"
#include "window/windows.h"

namespace mk52 {

int16_t win_putc_in(WindowHandle handle, uint8_t ch, int16_t attr) {
    if (!win_is_open(handle)) return -1;
    WindowTable& t = win_own_table();
    Window& w = t.windows[handle];
    // This has to come before the cell address is formed: a cursor outside the buffer would put
    // the pointer outside it too.
    win_normalise_cursor(handle);

    // Rows lie end to end with two bytes to a cell: row 2, column 5 of an 80-column buffer is cell
    // 165, byte 330.
    uint8_t* cell = w.buffer + (static_cast<int32_t>(w.cursor_row) * w.cols + w.cursor_col) * 2;
    cell[0] = ch;
    cell[1] = static_cast<uint8_t>(attr);

    int16_t f = win_frame_width(w);
    int16_t width = win_text_width(w), height = win_text_height(w);
    // From buffer to view to screen: with scroll_row 3, top 5 and a frame, buffer row 4 is view
    // row 1 and screen row 7.
    int16_t view_row = static_cast<int16_t>(w.cursor_row - w.scroll_row);
    int16_t view_col = static_cast<int16_t>(w.cursor_col - w.scroll_col);
    int16_t row = static_cast<int16_t>(view_row + w.top + f);
    int16_t col = static_cast<int16_t>(view_col + w.left + f);
    // A cell scrolled out of the text area is not shown (it would land on
    // the frame or another window).
    bool in_view = view_row >= 0 && view_row < height && view_col >= 0 && view_col < width;
    if ((w.flags & WF_VISIBLE) != 0 && in_view && width >= 1 && height >= 1 &&
        win_cell_uncovered(handle, row, col) != 0) {
        // The flush is given a place and a length but no cell data, so the screen image must hold
        // the new cell first.
        screen_image_put(row, col, cell[0], cell[1]);
        screen_image_flush_run(row, col, 1);
    }

    // The end of a row leads to column 0 of the next, and the last cell of the buffer leads back
    // to row 0, where further output overwrites the oldest lines.
    if (w.cursor_col < w.cols - 1) {
        ++w.cursor_col;
    } else {
        w.cursor_col = 0;
        w.cursor_row = w.cursor_row < w.rows - 1 ? static_cast<int16_t>(w.cursor_row + 1) : 0;
    }

    // The advance may have taken the cursor out of the text area. A new scroll offset shifts the
    // whole view, so the single cell shown above is not enough and the window is redrawn.
    if ((w.flags & WF_VISIBLE) != 0 && win_keep_cursor_visible(handle)) {
        win_recompose_all();
        win_flush(handle);
    }
    // The active window is synced, not this one, so output into a background window leaves the
    // hardware cursor with the active one.
    if ((w.flags & WF_CURSOR) != 0 && output_state().cursor_follow != 0) win_sync(t.active_window);
    return 0;
}

void win_putc(uint8_t ch, int16_t attr) {
    OutputState& o = win_output();
    const WindowTable& t = win_table();
    if (t.open_count == 0) {
        // win_goto may have sent the screen cursor anywhere, (25, 81) being
        // where it is parked to hide it: off the screen there is no cell to
        // write, and nothing moves.
        int16_t row = o.screen_row;
        int16_t col = o.screen_col;
        if (row < 0 || row > SCREEN_LAST_ROW || col < 0 || col > SCREEN_LAST_COLUMN) return;
        uint8_t cell[2] = {ch, static_cast<uint8_t>(attr)};
        vid_write_cells(row, col, cell, 1);
        // Advances as a window cursor does: column 79 is followed by column 0 of the next row, and
        // the bottom right cell by (0, 0).
        if (++col > SCREEN_LAST_COLUMN) {
            col = 0;
            if (++row > SCREEN_LAST_ROW) row = 0;
        }
        win_goto(row, col);
        return;
    }
    win_putc_in(t.active_window, ch, attr);
    // If the active handle is not open, win_putc_in wrote nothing and the screen cursor keeps its
    // place.
    if (win_is_open(t.active_window)) {
        const Window& w = t.windows[t.active_window];
        o.screen_row = w.cursor_row;
        o.screen_col = w.cursor_col;
    }
}

void win_puts_attr(const char* text, int16_t attr) {
    if (text == nullptr) return;
    const WindowTable& t = win_table();
    if (t.open_count == 0) {
        for (const char* p = text; *p != '\0'; ++p)
            win_putc(static_cast<uint8_t>(*p), attr);
        return;
    }
    OutputState& o = win_output();
    WindowHandle a = t.active_window;
    // While this is 0, win_putc_in skips its win_sync per character. Afterwards it is set to 1,
    // not to its earlier value, so a caller that had turned it off finds it on again.
    o.cursor_follow = 0;
    for (const char* p = text; *p != '\0'; ++p)
        win_putc_in(a, static_cast<uint8_t>(*p), attr);
    o.cursor_follow = 1;
    if (win_is_open(a)) win_goto(t.windows[a].cursor_row, t.windows[a].cursor_col);
}

namespace {

int16_t active_text_attr() {
    const WindowTable& t = win_table();
    // A nonzero open_count does not prove that the active handle is open, so both are tested
    // before the slot is read.
    if (t.open_count == 0 || !win_is_open(t.active_window)) return SCREEN_TEXT_ATTR;
    return t.windows[t.active_window].text_attr;
}

} // namespace

void win_print_attr(int16_t row, int16_t col, const char* text, int16_t attr) {
    win_goto(row, col);
    win_puts_attr(text, attr == -1 ? active_text_attr() : attr);
}

void win_print(int16_t row, int16_t col, const char* text) {
    win_print_attr(row, col, text, -1);
}

// Reads the current cursor and passes it back through win_print, so the text goes on where earlier
// output ended and takes the default text attribute.
void win_puts(const char* text) {
    const WindowTable& t = win_table();
    if (t.open_count == 0 || !win_is_open(t.active_window)) {
        const OutputState& o = output_state();
        win_print(o.screen_row, o.screen_col, text);
        return;
    }
    const Window& w = t.windows[t.active_window];
    win_print(w.cursor_row, w.cursor_col, text);
}

void win_print_in(WindowHandle handle, int16_t row, int16_t col, const char* text) {
    // For a handle that is not open the attribute is never used, since win_print_in_attr returns
    // before writing.
    int16_t attr = win_is_open(handle) ? win_table().windows[handle].text_attr : SCREEN_TEXT_ATTR;
    win_print_in_attr(handle, row, col, text, attr);
}

void win_print_in_attr(WindowHandle handle, int16_t row, int16_t col, const char* text,
                       int16_t attr) {
    // Checked although callers pass open windows: a closed slot has no buffer.
    if (!win_is_open(handle) || text == nullptr) return;
    const WindowTable& t = win_table();
    if (attr == -1) attr = t.windows[handle].text_attr;
    win_set_cursor(handle, row, col);
    OutputState& o = win_output();
    o.cursor_follow = 0;
    for (const char* p = text; *p != '\0'; ++p)
        win_putc_in(handle, static_cast<uint8_t>(*p), attr);
    o.cursor_follow = 1;
    // The text moved this window's own cursor; the hardware cursor goes back to the active window.
    win_sync(t.active_window);
}

void win_clear(WindowHandle handle, int16_t attr) {
    if (!win_is_open(handle)) return;
    const WindowTable& t = win_table();
    Window& w = win_own_table().windows[handle];
    if (attr == -1) attr = w.fill_attr;
    int32_t cells = static_cast<int32_t>(w.rows) * w.cols;
    for (int32_t i = 0; i < cells; ++i) {
        w.buffer[i * 2] = w.fill_char;
        w.buffer[i * 2 + 1] = static_cast<uint8_t>(attr);
    }
    // The scroll offsets must be home before the redraw below, or the view would be composed from
    // the old position.
    w.cursor_row = w.cursor_col = 0;
    w.scroll_row = w.scroll_col = 0;
    if ((w.flags & WF_VISIBLE) != 0) {
        win_recompose_all();
        win_flush(handle);
        win_sync(t.active_window);
    }
}

int16_t win_paint_attr(WindowHandle handle, int16_t attr, int16_t count) {
    if (!win_is_open(handle)) return -1;
    const WindowTable& t = win_table();
    Window& w = win_own_table().windows[handle];
    win_normalise_cursor(handle);
    int32_t cells = static_cast<int32_t>(w.rows) * w.cols;
    // Cells are counted through the buffer, so a run passes from one row into the next: in 80
    // columns, 10 cells from (2, 75) are the last 5 of row 2 and the first 5 of row 3. The cursor
    // stays where it is.
    int32_t from = static_cast<int32_t>(w.cursor_row) * w.cols + w.cursor_col;
    // The run stops at the end of the buffer.
    for (int32_t i = from; i < from + count && i < cells; ++i)
        w.buffer[i * 2 + 1] = static_cast<uint8_t>(attr);
    if ((w.flags & WF_VISIBLE) != 0) {
        win_recompose_all();
        int16_t f = win_frame_width(w);
        int16_t view_row = static_cast<int16_t>(w.cursor_row - w.scroll_row);
        int16_t view_col = static_cast<int16_t>(w.cursor_col - w.scroll_col);
        int16_t width = win_text_width(w);
        if (view_row >= 0 && view_row < win_text_height(w) && view_col >= 0 && view_col < width &&
            count > 0) {
            int32_t n = width - view_col;
            if (count < n) n = count;
            screen_image_flush_run(static_cast<int16_t>(view_row + w.top + f),
                                   static_cast<int16_t>(view_col + w.left + f), n);
        }
        if ((w.flags & WF_CURSOR) != 0 && output_state().cursor_follow != 0)
            win_sync(t.active_window);
    }
    return 0;
}

// The length includes the NUL: 5 gives four blanks and a NUL, 1 gives the NUL alone. A null buffer
// is left alone and length is still returned.
int16_t blank_string(char* buffer, int16_t length) {
    if (buffer == nullptr || length < 1) return length;
    for (int16_t i = 0; i < length - 1; ++i)
        buffer[i] = ' ';
    buffer[length - 1] = '\0';
    return length;
}

} // namespace mk52
