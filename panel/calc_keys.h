// Calculator keys from the PC keyboard or from left-button clicks on the
// drawn face: the button grid, the other click targets and the key reader.
#pragma once

#include "input/keyboard.h"

#include <cstdint>

namespace mk52 {

constexpr int FACE_KEY_ROWS = 4;
constexpr int FACE_KEY_COLUMNS = 8;

// The character of each face button, row-major.
extern const KeyCode FACE_KEYS[FACE_KEY_ROWS][FACE_KEY_COLUMNS];

// Screen rows of the button rows and first screen column of each button
// column (every legend is three cells wide).
constexpr int16_t FACE_KEY_SCREEN_ROWS[FACE_KEY_ROWS] = {10, 13, 16, 19};
constexpr int16_t FACE_KEY_SCREEN_COLUMNS[FACE_KEY_COLUMNS] = {30, 36, 42, 48, 54, 60, 66, 72};
constexpr int16_t FACE_KEY_WIDTH = 3;

// A click target besides the buttons: one screen row, a column range.
struct ClickTarget {
    int16_t row;
    int16_t first_column;
    int16_t last_column;
    KeyCode key;
};

constexpr int CLICK_TARGET_COUNT = 7;
extern const ClickTarget CLICK_TARGETS[CLICK_TARGET_COUNT];

// The key a click on the screen cell gives, or 0 when the cell is no target.
// The other targets are looked at first, then the button grid.
KeyCode face_target_key(int16_t column, int16_t row);

// Where the left button went down; it belongs to one reader, so a release
// whose press another reader saw is ignored.
struct PressPosition {
    bool seen = false;
    int16_t column = 0;
    int16_t row = 0;
};

// One look at the keyboard and the mouse, without waiting: the key (lower-
// case Latin letters made upper case, a Russian layout's Cyrillic letters
// the Latin keys in their place: latin_key_of) or 0 when nothing gave one.
KeyCode poll_calc_key(PressPosition& press);

// Waits for one key or click and acknowledges it with key_click, which is
// heard only after the key has acted.
KeyCode read_calc_key();

} // namespace mk52
