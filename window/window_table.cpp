/*
 * Owns the window table and the memory its records point to: it opens windows, hands out records,
 * gets and sets attributes and frees slots. win_open_ex checks the request and allocates before it
 * fills a slot, so a refused call leaves the existing windows as they were. A new visible window
 * is then framed, composed, put on top of the stack and shown; a hidden one waits for win_show to
 * do this.
 */
#include "window/windows.h"

#include "window/internal.h"
#include "window/output.h"
#include "window/video.h"

#include <cstring>
#include <new>

namespace mk52 {

const uint8_t FRAME_SETS[FRAME_STYLES][FRAME_SET_SIZE] = {
    {0xBA, 0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xCC, 0xB9, 0xCA, 0xCB, 0xCE},
    {0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC1, 0xC2, 0xC5},
    {0xB3, 0xCD, 0xD5, 0xB8, 0xD4, 0xBE, 0xC6, 0xB5, 0xCF, 0xD1, 0xD8},
};

namespace {

WindowTable table;

// The record owns its buffer and title, both allocated with new[] in win_open_ex. Resetting the
// whole record drops the old pointers and clears WF_OPEN, which is what marks the slot as free.
void free_window(Window& w) {
    delete[] w.buffer;
    delete[] w.title;
    w = Window{};
}

} // namespace

const WindowTable& win_table() {
    return table;
}
WindowTable& win_own_table() {
    return table;
}

// Unlike win_is_open this accepts handle 0 and does not ask whether the window is open, so a
// record returned here may have no buffer.
Window* win_record(WindowHandle handle) {
    if (handle < 0 || handle > MAX_WINDOWS) return nullptr;
    return &table.windows[handle];
}

bool win_is_open(WindowHandle handle) {
    return handle >= 1 && handle <= MAX_WINDOWS && (table.windows[handle].flags & WF_OPEN) != 0;
}

int16_t win_frame_width(const Window& w) {
    return (w.flags & WF_FRAMED) != 0 ? 1 : 0;
}

void win_reset() {
    for (int h = 1; h <= MAX_WINDOWS; ++h)
        free_window(table.windows[h]);
    // Slot 0 is reset without delete[], since win_open_ex allocates only for slots from 1 on.
    table.windows[0] = Window{};
    std::memset(table.screen_image, 0, sizeof table.screen_image);
    std::memset(table.backdrop, 0, sizeof table.backdrop);
    std::memset(table.stacking_list, 0, sizeof table.stacking_list);
    std::memset(table.screen_slot_buffer, 0, sizeof table.screen_slot_buffer);
    table.stack_count = 0;
    table.open_count = 0;
    table.active_window = 0;
}

void win_setup_screen_slot() {
    Window& w = table.windows[SCREEN_SLOT];
    w = Window{};
    w.top = 0;
    w.left = 0;
    w.bottom = 24;
    w.right = 79;
    w.fill_char = ' ';
    w.fill_attr = SCREEN_FILL_ATTR;
    w.text_attr = SCREEN_TEXT_ATTR;
    w.select_attr = SCREEN_SELECT_ATTR;
    w.field_attr = SCREEN_FIELD_ATTR;
    w.frame_attr = 0;
    w.title_attr = 0;
    w.rows = 25;
    w.cols = 80;
    // This buffer is an array inside the table, so the record must never go to free_window.
    w.buffer = table.screen_slot_buffer;
    for (int i = 0; i < 25 * 80; ++i) {
        w.buffer[i * 2] = ' ';
        w.buffer[i * 2 + 1] = SCREEN_FILL_ATTR;
    }
}

WindowHandle win_open_ex(int16_t top, int16_t left, int16_t bottom, int16_t right,
                         const char* title, int16_t flags, int16_t rows, int16_t cols,
                         int16_t scheme, int16_t fill) {
    // With no window open, the display as it stands becomes the screen image and the backdrop.
    // This comes before the checks, so a refused call has captured the screen as well.
    if (table.open_count == 0) vid_capture_screen();

    // A frame takes one cell on each side, so a framed window needs at least 3 by 3 cells: top 5
    // calls for bottom 7 or more. Without a frame a single cell is enough.
    int16_t f2 = (flags & WF_FRAMED) != 0 ? 2 : 0;
    if (top + f2 > bottom || left + f2 > right || right > 79 || bottom > 24 || top < 0 || left < 0)
        return -1;

    WindowHandle handle = -1;
    // The lowest free slot wins, so the handle of a closed window can come back for a new one.
    for (WindowHandle h = 1; h <= MAX_WINDOWS; ++h)
        if ((table.windows[h].flags & WF_OPEN) == 0) {
            handle = h;
            break;
        }
    // A full table is refused like the other failures; callers test for -1.
    if (handle < 0) return -1;

    // The bounds are inclusive, hence the + 1: rows 5 to 14 with a frame leave 14 - 5 - 2 + 1 = 8
    // text rows. The rows and cols arguments can only make the buffer larger than the text area; 0
    // gives one that just fits.
    int16_t height = static_cast<int16_t>(bottom - top - f2 + 1);
    int16_t width = static_cast<int16_t>(right - left - f2 + 1);
    int16_t buf_rows = rows > height ? rows : height;
    int16_t buf_cols = cols > width ? cols : width;
    int32_t bytes = static_cast<int32_t>(buf_rows) * buf_cols * 2;
    if (bytes >= WINDOW_BUFFER_LIMIT) return -1;

    uint8_t* buffer = new (std::nothrow) uint8_t[static_cast<std::size_t>(bytes)]();
    if (buffer == nullptr) return -1;
    char* title_copy = nullptr;
    if (title != nullptr && title[0] != '\0') {
        std::size_t len = std::strlen(title);
        title_copy = new (std::nothrow) char[len + 1];
        if (title_copy == nullptr) {
            // No record holds the buffer yet, so it has to be freed here.
            delete[] buffer;
            return -1;
        }
        std::memcpy(title_copy, title, len + 1);
    }

    // A scheme outside 0..9 is taken as -1 (handle mod 10) so that no row
    // outside the table is ever read.
    int16_t row = scheme >= 0 && scheme < SCHEME_COUNT ? scheme : static_cast<int16_t>(handle % 10);
    const ColourScheme& cs = vid_state().schemes[row];

    Window& w = table.windows[handle];
    w = Window{};
    w.flags = static_cast<int16_t>(flags & ~WF_OPEN);
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.fill_char = static_cast<uint8_t>(fill);
    w.frame_attr = cs.frame;
    w.fill_attr = cs.fill;
    w.text_attr = cs.text;
    w.field_attr = cs.field;
    w.select_attr = cs.select;
    w.title_attr = cs.title;
    w.title = title_copy;
    w.rows = buf_rows;
    w.cols = buf_cols;
    w.buffer = buffer;

    w.flags |= WF_OPEN;
    for (int32_t i = 0; i < bytes / 2; ++i) {
        buffer[i * 2] = w.fill_char;
        buffer[i * 2 + 1] = static_cast<uint8_t>(w.fill_attr);
    }
    // A new window becomes the active one even when it is opened hidden.
    table.active_window = handle;

    if ((w.flags & WF_VISIBLE) != 0) {
        if ((w.flags & WF_FRAMED) != 0) win_draw_frame(handle, -1);
        win_compose(handle);
        // The window is not listed yet, so the stack grows by one before win_raise puts it on top.
        // win_select, whose visible window is listed already, calls win_raise without this.
        ++table.stack_count;
        win_raise(handle);
        win_open_effect(handle);
        win_sync(handle);
    }
    ++table.open_count;
    return handle;
}

WindowHandle win_open(int16_t top, int16_t left, int16_t bottom, int16_t right, const char* title,
                      int16_t flags, int16_t rows, int16_t cols) {
    return win_open_ex(top, left, bottom, right, title, flags, rows, cols, -1, ' ');
}

int16_t win_attributes(WindowHandle handle, int16_t* frame_attr, int16_t* fill_attr,
                       int16_t* text_attr, int16_t* select_attr, int16_t* field_attr,
                       int16_t* title_attr, int16_t op) {
    if (!win_is_open(handle)) return -2;
    if (op != ATTR_GET && op != ATTR_SET) return -1;
    Window& w = table.windows[handle];
    // The two arrays are matched by index and must keep the same order. A null pointer skips its
    // attribute, so a caller can get or set just one. Setting changes the record only: cells
    // already in the buffer keep their colours and nothing is redrawn.
    int16_t* fields[6] = {&w.frame_attr,  &w.fill_attr,  &w.text_attr,
                          &w.select_attr, &w.field_attr, &w.title_attr};
    int16_t* given[6] = {frame_attr, fill_attr, text_attr, select_attr, field_attr, title_attr};
    for (int i = 0; i < 6; ++i) {
        if (given[i] == nullptr) continue;
        if (op == ATTR_GET)
            *given[i] = *fields[i];
        else
            *fields[i] = *given[i];
    }
    return 0;
}

// Called by win_close once the window is out of every list.
void win_free_slot(WindowHandle handle) {
    // WF_OPEN is not tested, because win_close has already cleared it by now; the range check is
    // what keeps slot 0 out.
    if (handle >= 1 && handle <= MAX_WINDOWS) free_window(table.windows[handle]);
}

} // namespace mk52
