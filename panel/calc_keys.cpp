#include "panel/calc_keys.h"

#include "input/mouse.h"
#include "panel/key_table.h"
#include "panel/sound.h"
#include "platform/dos.h"
#include "platform/mouse_driver.h"

namespace mk52 {

const KeyCode FACE_KEYS[FACE_KEY_ROWS][FACE_KEY_COLUMNS] = {
    {'F', '>', 'R', '7', '8', '9', '-', '/'},
    {'K', '<', 'M', '4', '5', '6', '+', '*'},
    {'|', 'B', 'L', '1', '2', '3', KEY_TAB, 'S'},
    {'A', 'G', 'P', '0', '.', '\\', 'E', 'C'},
};

const ClickTarget CLICK_TARGETS[CLICK_TARGET_COUNT] = {
    {7, 3, 3, KEY_ESC}, // the close box of the face
    {18, 4, 8, 'T'},    // ППЗУ mode switch
    {18, 12, 16, 'Y'},  // angle switch
    {18, 20, 24, 'U'},  // Д/П switch
    {14, 4, 8, 'D'},    // Дес/Шес switch
    {4, 66, 70, 'O'},   // ОТКЛ/ВКЛ switch of the БРП-3 box
    {4, 56, 60, 'N'},   // bank switch of the БРП-3 box
};

KeyCode face_target_key(int16_t column, int16_t row) {
    for (const ClickTarget& t : CLICK_TARGETS)
        if (row == t.row && column >= t.first_column && column <= t.last_column) return t.key;
    for (int r = 0; r < FACE_KEY_ROWS; ++r) {
        if (row != FACE_KEY_SCREEN_ROWS[r]) continue;
        for (int c = 0; c < FACE_KEY_COLUMNS; ++c) {
            const int16_t first = FACE_KEY_SCREEN_COLUMNS[c];
            if (column >= first && column < first + FACE_KEY_WIDTH) return FACE_KEYS[r][c];
        }
    }
    return 0;
}

KeyCode poll_calc_key(PressPosition& press) {
    // Polled, not read: after a hot key such as F2 key_read would wait for the
    // next key while clicks pile up unseen.
    KeyCode k = 0;
    if (key_poll(&k)) {
        k = latin_key_of(k); // a Russian layout's letters as the keys in their place
        if (k >= 'a' && k <= 'z') k = static_cast<KeyCode>(k - 32);
        return k;
    }
    if (mouse_event_pending() == 0) return 0;

    MouseEvent e;
    mouse_get_event(&e);
    // Keeps the pointer off the key echo at the top left.
    mouse_exclude(0, 1, 50, 2);
    if ((e.events & MOUSE_LEFT_PRESSED) != 0) {
        press.seen = true;
        press.column = e.column;
        press.row = e.row;
    }
    if ((e.events & MOUSE_LEFT_RELEASED) != 0 && press.seen && e.column == press.column &&
        e.row == press.row) {
        const KeyCode target = face_target_key(e.column, e.row);
        if (target != 0) return target;
    }
    mouse_show();
    return 0;
}

KeyCode read_calc_key() {
    mouse_show();
    PressPosition press;
    KeyCode k = 0;
    // Blocks in the host between looks instead of polling without pause,
    // but only once the mouse events already queued have been looked at.
    while ((k = poll_calc_key(press)) == 0)
        if (mouse_event_pending() == 0) dos_idle();
    key_click();
    return k;
}

} // namespace mk52
