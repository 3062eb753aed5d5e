// Interactive move and resize of the active window from the keyboard: an
// outline moves over the screen with a prompt line at the bottom, and the
// window takes the outline's rectangle once the user ends the interaction.
//
// The keyboard layer sits above the window system, so it connects itself
// here: win_move_connect_keyboard() hands over its key reader, its
// in_window_move flag and the two keys of its table that end the move
// (key_read does so before it calls win_move_active). Unconnected, the move
// reads the DOS console itself, keeps its own flag and ends on Esc and F2.
#pragma once

#include <cstdint>

namespace mk52 {

using WinMoveKeyReader = int16_t (*)();

struct WinMoveKeyboard {
    WinMoveKeyReader read_key = nullptr; // the keyboard layer's key_read
    int16_t* in_window_move = nullptr;   // its flag, 1 for the whole interaction
    const int16_t* escape_key = nullptr; // its escape binding
    const int16_t* end_key = nullptr;    // its window_move_end
};

void win_move_connect_keyboard(const WinMoveKeyboard& keyboard);

// The prompt lines while moving and while resizing, in the font's bytes.
extern const char* const WIN_MOVE_PROMPT;
extern const char* const WIN_RESIZE_PROMPT;

// Disconnects the keyboard and clears the move's own flag (start-up, tests).
void win_move_reset();

// Moves or resizes the window interactively: -1 when it is not visible, -2
// when it has WF_FIXED, else 0 after the interaction.
int16_t win_move_active(int16_t handle);

// Runs the outline interaction on the rectangle (updated in place) within
// the limits: 0, or -3 when the prompt window cannot be opened.
int16_t win_move_interact(int16_t* top, int16_t* left, int16_t* bottom, int16_t* right,
                          int16_t limit_top, int16_t limit_left, int16_t limit_bottom,
                          int16_t limit_right, int16_t attr, int16_t framed, int16_t rows,
                          int16_t cols, int16_t end_key);

// Gives the window a new rectangle (cut to its buffer): -1 when it is not
// visible, -2 when the rectangle does not fit, else 0.
int16_t win_set_rect(int16_t handle, int16_t top, int16_t left, int16_t bottom, int16_t right);

} // namespace mk52
