/*
 * Moves and resizes a window with the arrow keys, showing only an outline until a key ends the
 * loop. win_move_active hands copies of the edges to win_move_interact and gives the result to
 * win_set_rect, which checks and applies it. Keys and the in-move flag go through move_state,
 * where each pointer that is null is replaced by a default from this code.
 */
#include "window/move.h"

#include "platform/cp866_text.h"
#include "platform/dos.h"
#include "window/output.h"
#include "window/windows.h"

namespace mk52 {

namespace {

constexpr int16_t KEY_CODE_RETURN = 13;
constexpr int16_t KEY_CODE_ESC = 27;
constexpr int16_t KEY_CODE_F2 = 316;
constexpr int16_t KEY_CODE_UP = 328;
constexpr int16_t KEY_CODE_LEFT = 331;
constexpr int16_t KEY_CODE_RIGHT = 333;
constexpr int16_t KEY_CODE_END = 335;
constexpr int16_t KEY_CODE_DOWN = 336;

struct MoveState {
    WinMoveKeyboard keyboard;
    int16_t own_in_window_move = 0; // used while no keyboard layer is connected
};

MoveState move_state;

// Without a keyboard layer: the DOS console's two-byte extended keys.
int16_t read_console_key() {
    uint8_t b = dos_read_char();
    if (b != 0) return b;
    // A first byte of 0 announces an extended key: 0 and then 72 give 256 + 72 = 328, KEY_CODE_UP.
    return static_cast<int16_t>(0x100 | dos_read_char());
}

int16_t read_key() {
    WinMoveKeyReader reader = move_state.keyboard.read_key;
    return reader != nullptr ? reader() : read_console_key();
}

int16_t* in_window_move_flag() {
    int16_t* flag = move_state.keyboard.in_window_move;
    // win_move_active keeps this pointer for the whole move, so it sets and clears the same flag.
    return flag != nullptr ? flag : &move_state.own_in_window_move;
}

int16_t escape_key() {
    const int16_t* key = move_state.keyboard.escape_key;
    // Read through the pointer at each key, so a change to the connected variable takes effect at
    // once.
    return key != nullptr ? *key : KEY_CODE_ESC;
}

int16_t default_end_key() {
    const int16_t* key = move_state.keyboard.end_key;
    return key != nullptr ? *key : KEY_CODE_F2;
}

struct Rect {
    int16_t top, left, bottom, right;
};

// Applies one arrow key to the outline: true when the rectangle changed.
bool step(Rect& r, int16_t key, bool resize, const Rect& limit, int16_t f2, int16_t maxrows,
          int16_t maxcols) {
    // Moving shifts two opposite edges together and keeps the size; resizing shifts only bottom or
    // right, so the top left corner stays.
    switch (key) {
    case KEY_CODE_UP:
        if (!resize && r.top > limit.top) {
            --r.top;
            --r.bottom;
            return true;
        }
        // f2 is the rows taken by both frame sides, so the outline keeps at least one row of text.
        if (resize && r.bottom > r.top + f2) {
            --r.bottom;
            return true;
        }
        return false;
    case KEY_CODE_DOWN:
        if (!resize && r.bottom < limit.bottom) {
            ++r.top;
            ++r.bottom;
            return true;
        }
        // The text area may not outgrow the buffer: 25 rows and a frame of 1 allow bottom up to
        // top + 24 + 2, which is 25 rows of text.
        if (resize && r.bottom < r.top + maxrows + f2 && r.bottom < limit.bottom) {
            ++r.bottom;
            return true;
        }
        return false;
    case KEY_CODE_LEFT:
        if (!resize && r.left > limit.left) {
            --r.left;
            --r.right;
            return true;
        }
        if (resize && r.right > r.left + f2) {
            --r.right;
            return true;
        }
        return false;
    case KEY_CODE_RIGHT:
        if (!resize && r.right < limit.right) {
            ++r.left;
            ++r.right;
            return true;
        }
        if (resize && r.right < r.left + maxcols + f2 && r.right < limit.right) {
            ++r.right;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

// "Изменене" and the two blanks after "размера" are what the move prompt has
// always shown.
const char* const WIN_MOVE_PROMPT =
    "│ < ↑↓ > Перемещение окна │ <End> Изменене размера  │ <Return> Выход │"_cp866;
const char* const WIN_RESIZE_PROMPT =
    "│ < ↑↓ > Изменение размера │ <End> Перемещение окна │ <Return> Выход │"_cp866;

void win_move_connect_keyboard(const WinMoveKeyboard& keyboard) {
    // Copies the pointers, not what they point to, so the connected variables must outlive the
    // connection.
    move_state.keyboard = keyboard;
}

void win_move_reset() {
    move_state = MoveState{};
}

int16_t win_move_interact(int16_t* top, int16_t* left, int16_t* bottom, int16_t* right,
                          int16_t limit_top, int16_t limit_left, int16_t limit_bottom,
                          int16_t limit_right, int16_t attr, int16_t framed, int16_t rows,
                          int16_t cols, int16_t end_key) {
    // The prompt is a window of its own on row 24. If it cannot be opened, the caller's edges stay
    // as they were.
    WindowHandle prompt = win_open(24, 0, 24, 78, nullptr, WF_VISIBLE, 0, 0);
    if (prompt < 0) return -3;
    const int16_t maxrows = static_cast<int16_t>(rows - 1);
    const int16_t maxcols = static_cast<int16_t>(cols - 1);
    const int16_t f2 = static_cast<int16_t>(2 * framed);
    const Rect limit{limit_top, limit_left, limit_bottom, limit_right};
    Rect r{*top, *left, *bottom, *right};
    bool resize = false;

    win_draw_outline(r.top, r.left, r.bottom, r.right, attr);
    win_print_in(prompt, 0, 3, WIN_MOVE_PROMPT);
    for (;;) {
        int16_t key = read_key();
        // Tested before the End key, so an end_key equal to End finishes the loop instead of
        // switching modes.
        if (key == KEY_CODE_RETURN || key == escape_key() || key == end_key) break;
        if (key == KEY_CODE_END) {
            resize = !resize;
            win_print_in(prompt, 0, 3, resize ? WIN_RESIZE_PROMPT : WIN_MOVE_PROMPT);
            continue;
        }
        Rect next = r;
        // A key that changes nothing, at a limit or unknown, leaves the outline alone without a
        // redraw.
        if (!step(next, key, resize, limit, f2, maxrows, maxcols)) continue;
        // The old edges are still needed here: the outline is not in screen_image, so flushing its
        // border restores the cells beneath. Only then does r take the new rectangle.
        win_flush_border(r.top, r.left, r.bottom, r.right);
        r = next;
        win_draw_outline(r.top, r.left, r.bottom, r.right, attr);
    }
    // Every ending keeps the outline's rectangle: there is no cancel.
    win_flush_border(r.top, r.left, r.bottom, r.right);
    win_close(prompt);
    *top = r.top;
    *left = r.left;
    *bottom = r.bottom;
    *right = r.right;
    return 0;
}

int16_t win_set_rect(WindowHandle handle, int16_t top, int16_t left, int16_t bottom,
                     int16_t right) {
    // Returns -1 for a window that is closed or hidden and -2 for a rectangle off the screen or
    // without room for one cell of text. Either way the window is unchanged.
    if (!win_is_open(handle)) return -1;
    Window& w = *win_record(handle);
    if ((w.flags & WF_VISIBLE) == 0) return -1;
    const int16_t f2 = static_cast<int16_t>(2 * win_frame_width(w));
    if (bottom < top + f2 || right < left + f2 || right > SCREEN_LAST_COLUMN ||
        bottom > SCREEN_LAST_ROW || top < 0 || left < 0)
        return -2;
    // Comes before the edges change, because win_uncover and the flushes take the rectangle from
    // the record.
    win_hide(handle);
    // The window never shows more than its buffer.
    if (bottom - top - f2 + 1 >= w.rows) bottom = static_cast<int16_t>(top + f2 + w.rows - 1);
    // With 40 columns, a frame of 1, left 10 and right 70 the text width would be 59, so right
    // becomes 10 + 2 + 40 - 1 = 51.
    if (right - left - f2 + 1 >= w.cols) right = static_cast<int16_t>(left + f2 + w.cols - 1);
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    // The view restarts at the buffer's top left and then scrolls only as far as the cursor needs
    // in the new size.
    w.scroll_row = 0;
    w.scroll_col = 0;
    win_keep_cursor_visible(handle);
    win_show(handle);
    return 0;
}

int16_t win_move_active(WindowHandle handle) {
    if (!win_is_open(handle)) return -1;
    Window& w = *win_record(handle);
    if ((w.flags & WF_VISIBLE) == 0) return -1;
    if (w.flags & WF_FIXED) return -2;
    // Raised only after all the refusals above, and kept at 1 until win_set_rect has finished too.
    int16_t* flag = in_window_move_flag();
    *flag = 1;
    // Copies, so the record keeps the old edges until win_set_rect has hidden the window. When the
    // prompt cannot open they are unchanged, and the same rectangle is applied again.
    int16_t top = w.top, left = w.left, bottom = w.bottom, right = w.right;
    win_move_interact(&top, &left, &bottom, &right, 0, 0, SCREEN_LAST_ROW, SCREEN_LAST_COLUMN,
                      w.frame_attr, win_frame_width(w), w.rows, w.cols, default_end_key());
    win_set_rect(handle, top, left, bottom, right);
    *flag = 0;
    return 0;
}

} // namespace mk52
