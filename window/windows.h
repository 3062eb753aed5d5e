// Up to fifty overlapping text windows on the 80 x 25 screen. Each window owns
// a text buffer; what the user sees is composed in screen_image from the
// backdrop and the visible windows in stacking order, and only then copied to
// the display, so hiding or closing a window rebuilds its area instead of
// keeping a per-window save.
//
// Failures in the whole window system: a call that can fail gives an int16_t,
// 0 (or a handle, or the answer asked for) when done and -1, -2 or -3 when
// refused, as each one says. Nothing here ends the program: a fault the
// video layer cannot go on from is told by vid_fatal, and the entry's
// handler decides (video.h).
#pragma once

#include <cstdint>

namespace mk52 {

// 1 to 50 name windows, 0 the screen slot (never handed out), -1 failure.
using WindowHandle = int16_t;

constexpr int16_t MAX_WINDOWS = 50;
constexpr int16_t SCREEN_SLOT = 0;

// Window flags.
constexpr int16_t WF_OPEN = 0x0001;           // slot in use; set and cleared here only
constexpr int16_t WF_FRAMED = 0x0002;         // a one-cell frame surrounds the text area
constexpr int16_t WF_VISIBLE = 0x0004;        // shown
constexpr int16_t WF_CURSOR = 0x0008;         // hardware cursor shown while active
constexpr int16_t WF_FRAME_STYLE = 0x0060;    // (flags >> 5) & 3: frame character set
constexpr int16_t WF_FRAME_SINGLE = 0x0020;   // style 1: single lines
constexpr int16_t WF_FRAME_MIXED = 0x0040;    // style 2: double across, single down
constexpr int16_t WF_POSITION_MARKS = 0x0400; // frame marks the view within a larger buffer
constexpr int16_t WF_FIXED = 0x1000;          // the interactive move refuses the window
constexpr int16_t WF_EFFECT = 0x6000;         // effect field
constexpr int16_t WF_EFFECT_EXPLODE = 0x2000;
constexpr int16_t WF_EFFECT_CORNER = 0x4000;

// Ops of win_attributes.
constexpr int16_t ATTR_GET = 4;
constexpr int16_t ATTR_SET = 5;

// Effect pauses start at this many units and shrink by EFFECT_PAUSE_STEP
// per step.
constexpr int16_t EFFECT_PAUSE_BASE = 2000;
constexpr int16_t EFFECT_PAUSE_STEP = 200;
// One pause unit lasts this many microseconds (so the file-name dialog's
// explode, 5 steps of 1000 units, takes 100 ms in all).
constexpr int32_t EFFECT_PAUSE_UNIT_US = 20;

// Frame character sets: vertical, horizontal, top-left, top-right,
// bottom-left, bottom-right, left tee, right tee, bottom tee, top tee, cross.
constexpr int FRAME_SET_SIZE = 11;
constexpr int FRAME_STYLES = 3;
extern const uint8_t FRAME_SETS[FRAME_STYLES][FRAME_SET_SIZE];
enum FramePiece : int {
    FRAME_VERTICAL = 0,
    FRAME_HORIZONTAL,
    FRAME_TOP_LEFT,
    FRAME_TOP_RIGHT,
    FRAME_BOTTOM_LEFT,
    FRAME_BOTTOM_RIGHT,
    FRAME_LEFT_TEE,
    FRAME_RIGHT_TEE,
    FRAME_BOTTOM_TEE,
    FRAME_TOP_TEE,
    FRAME_CROSS,
};

// Buffers are one block of rows * cols * 2 bytes below this size.
constexpr int32_t WINDOW_BUFFER_LIMIT = 65536;

struct Window {
    int16_t flags = 0;
    int16_t top = 0, left = 0, bottom = 0, right = 0; // frame included
    uint8_t fill_char = ' ';
    int16_t frame_attr = 0;
    int16_t fill_attr = 0;
    int16_t text_attr = 0;
    int16_t select_attr = 0;
    int16_t field_attr = 0;
    int16_t title_attr = 0;
    char* title = nullptr;      // the window's own NUL-terminated CP866 copy, or null
    int16_t cols = 0, rows = 0; // buffer size, never smaller than the text area
    int16_t cursor_col = 0, cursor_row = 0;
    int16_t scroll_row = 0, scroll_col = 0;
    uint8_t* buffer = nullptr; // rows * cols cells: character, attribute
};

constexpr int SCREEN_CELLS_BYTES = 25 * 80 * 2;
constexpr int16_t SCREEN_LAST_ROW = 24;
constexpr int16_t SCREEN_LAST_COLUMN = 79;

// The window system's module state.
struct WindowTable {
    Window windows[MAX_WINDOWS + 1];               // slot 0 is the screen slot
    uint8_t screen_image[SCREEN_CELLS_BYTES] = {}; // what has been put on the display
    uint8_t backdrop[SCREEN_CELLS_BYTES] = {};     // what lies under all windows
    int16_t stacking_list[MAX_WINDOWS + 1] = {};   // positions 1..stack_count, bottom to top
    int16_t stack_count = 0;
    int16_t open_count = 0;
    WindowHandle active_window = 0;
    uint8_t screen_slot_buffer[SCREEN_CELLS_BYTES] = {}; // slot 0's 25 x 80 buffer
};

// To read; the window system's own files change it.
const WindowTable& win_table();

// The record of a slot 0..50, or null for any other handle.
Window* win_record(WindowHandle handle);
// True when handle is 1..50 and its slot is open.
bool win_is_open(WindowHandle handle);
// 1 for a framed window, else 0.
int16_t win_frame_width(const Window& w);

// Frees every buffer and title and puts the table back to its start values
// (tests and start-up).
void win_reset();

// Prepares slot 0 as the full-screen record (vid_init calls it).
void win_setup_screen_slot();

// Opens a window: its handle, or -1 (rectangle off the screen or without a
// text area, no free slot, buffer too large or not allocated). rows/cols ask
// for a larger buffer (0: the text area); scheme 0..9, or -1 for handle mod
// 10; fill is the character of cleared cells.
WindowHandle win_open_ex(int16_t top, int16_t left, int16_t bottom, int16_t right,
                         const char* title, int16_t flags, int16_t rows, int16_t cols,
                         int16_t scheme, int16_t fill);
// win_open_ex with scheme handle mod 10 and fill blank.
WindowHandle win_open(int16_t top, int16_t left, int16_t bottom, int16_t right, const char* title,
                      int16_t flags, int16_t rows, int16_t cols);

int16_t win_show(WindowHandle handle);   // -1 not open, else 0
int16_t win_hide(WindowHandle handle);   // -1 not open, else 0
int16_t win_select(WindowHandle handle); // -1 not open, else the previously active handle
int16_t win_close(WindowHandle handle);  // -1 not open, else 0

// close_all 1 closes every listed window, top down; always parks the cursor
// at row 23, column 0.
void win_shutdown(int16_t close_all);

// op ATTR_GET copies the six attributes out, ATTR_SET copies them in: 0, -1
// for another op, -2 when the handle is not open. Null pointers are skipped.
int16_t win_attributes(WindowHandle handle, int16_t* frame_attr, int16_t* fill_attr,
                       int16_t* text_attr, int16_t* select_attr, int16_t* field_attr,
                       int16_t* title_attr, int16_t op);

// --- Composition and drawing (all into screen_image, clipped) ---
// Copies the visible part of the buffer into screen_image (clamping and
// storing the scroll offsets); -1 when the text area has no size.
int16_t win_compose(WindowHandle handle);
// Frame, position marks and title into screen_image; style -1 = the
// window's own.
void win_draw_frame(WindowHandle handle, int16_t style);
// Composes every visible listed window bottom-up (frames included).
void win_recompose_all();
// The backdrop back into screen_image over the window's whole rectangle.
void win_uncover(WindowHandle handle);
// Moves the window to position stack_count of stacking_list.
void win_raise(WindowHandle handle);

// --- From screen_image to the display ---
void win_flush(WindowHandle handle);           // one run per row, top row first
void win_flush_bottom_up(WindowHandle handle); // the same rows, bottom row first
// Border rows and cells of the rectangle: -1 when top < 0, bottom < top,
// left < 0 or right < left, else 0.
int16_t win_flush_border(int16_t top, int16_t left, int16_t bottom, int16_t right);
// A single-line outline straight onto the display (screen_image untouched).
void win_draw_outline(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr);
// 1 when no visible window listed above handle covers (row, col), else 0.
int16_t win_cell_uncovered(WindowHandle handle, int16_t row, int16_t col);

// --- Effects ---
void win_open_effect(WindowHandle handle);  // after the window is in screen_image
void win_close_effect(WindowHandle handle); // after it has been taken out
// A pause of units * EFFECT_PAUSE_UNIT_US through the host's clock; below 2
// units none.
void effect_pause(int16_t units);

} // namespace mk52
