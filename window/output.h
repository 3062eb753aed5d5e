// Text output into windows: characters and strings at a window's cursor or
// at a given place, clearing, re-colouring and the hardware cursor. Text goes
// into the window's buffer first and reaches the display only where no higher
// window covers it. Output without an explicit window goes to the active
// window; with no window open it goes straight to the display at the screen
// cursor. No byte is interpreted: CR, LF, tab and backspace show as glyphs.
#pragma once

#include "window/windows.h"

#include <cstdint>

namespace mk52 {

struct OutputState {
    int16_t screen_row = 0;    // where output goes with no window open; else the
    int16_t screen_col = 0;    // active window's cursor after window output
    int16_t cursor_follow = 1; // every character re-places the hardware cursor
};

// To read; the window system's own files change it.
const OutputState& output_state();
void output_reset();
// 0 while a caller writes a run of characters and places the cursor itself
// afterwards; back to 1 when done.
void win_set_cursor_follow(int16_t follow);

// One cell at the window's cursor, which then advances (wrapping, never
// scrolling): -1 when the window is not open, else 0.
int16_t win_putc_in(WindowHandle handle, uint8_t ch, int16_t attr);
// The same into the active window; with no window open, at the screen cursor.
void win_putc(uint8_t ch, int16_t attr);
// Each byte of text into the active window (or the screen).
void win_puts_attr(const char* text, int16_t attr);
// win_goto(row, col) then win_puts_attr; attr -1 = the active window's
// text_attr (7 with no window open).
void win_print_attr(int16_t row, int16_t col, const char* text, int16_t attr);
void win_print(int16_t row, int16_t col, const char* text);
// At the active window's cursor (the screen cursor with no window open).
void win_puts(const char* text);
// Into the given window, which need not be active; attr -1 = its text_attr.
void win_print_in(WindowHandle handle, int16_t row, int16_t col, const char* text);
void win_print_in_attr(WindowHandle handle, int16_t row, int16_t col, const char* text,
                       int16_t attr);

// The active window's cursor (and the screen cursor).
void win_goto(int16_t row, int16_t col);
// A window's cursor: -1 when not open, else 0.
int16_t win_set_cursor(WindowHandle handle, int16_t row, int16_t col);
// Normalises the cursor, keeps it in view, places the hardware cursor.
void win_sync(WindowHandle handle);
// Scrolls so the cursor lies in the text area; true when an offset changed.
bool win_keep_cursor_visible(WindowHandle handle);

// Whole buffer to fill_char in attr (-1 = fill_attr); cursor and scroll home.
void win_clear(WindowHandle handle, int16_t attr);
// New attribute for count cells from the cursor on: -1 when not open, else 0.
int16_t win_paint_attr(WindowHandle handle, int16_t attr, int16_t count);

// length - 1 blanks and a NUL into buffer; returns length (nothing written
// for length < 1).
int16_t blank_string(char* buffer, int16_t length);

} // namespace mk52
