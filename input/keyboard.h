// Keyboard input: every key as one 16-bit KeyCode, keys pushed back by
// callers served before typed ones, and the two hot keys (help, window move)
// that key_read handles itself. KeyBindings is the table of key codes the
// window move and the forms compare keys against.
#pragma once

#include <cstdint>

namespace mk52 {

// The CP866 byte of an ordinary key (1-255), or 256 + BIOS scan code for an
// extended key.
using KeyCode = int16_t;

constexpr KeyCode KEY_EXTENDED = 0x100;

constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_CTRL_RETURN = 10;
constexpr KeyCode KEY_RETURN = 13;
constexpr KeyCode KEY_ESC = 27;

constexpr KeyCode KEY_F1 = 315;
constexpr KeyCode KEY_F2 = 316;
constexpr KeyCode KEY_F3 = 317;
constexpr KeyCode KEY_F4 = 318;
constexpr KeyCode KEY_F5 = 319;
constexpr KeyCode KEY_F6 = 320;
constexpr KeyCode KEY_HOME = 327;
constexpr KeyCode KEY_UP = 328;
constexpr KeyCode KEY_PGUP = 329;
constexpr KeyCode KEY_LEFT = 331;
constexpr KeyCode KEY_RIGHT = 333;
constexpr KeyCode KEY_END = 335;
constexpr KeyCode KEY_DOWN = 336;
constexpr KeyCode KEY_PGDN = 337;
constexpr KeyCode KEY_INS = 338;
constexpr KeyCode KEY_DEL = 339;
constexpr KeyCode KEY_CTRL_END = 373;
constexpr KeyCode KEY_CTRL_HOME = 375;

constexpr int16_t PENDING_KEYS_MAX = 99;

using KeyFilterHook = KeyCode (*)(KeyCode);
using KeyIdleHook = void (*)();
using KeyHelpHandler = void (*)();

struct KeyboardState {
    KeyCode pending[PENDING_KEYS_MAX] = {}; // pushed-back keys, oldest first
    int16_t pending_count = 0;
    int16_t last_key_extended = 0;           // the last code key_read produced was extended
    KeyFilterHook key_filter_hook = nullptr; // may replace a key, or swallow it with 0
    KeyIdleHook idle_hook = nullptr;         // called while key_read waits
    KeyHelpHandler help_handler = nullptr;   // called for the help key
    const char* help_context = nullptr;      // help text of the field being edited
    int16_t in_help = 0;
    int16_t in_window_move = 0;
};

// The configurable key codes, in this order.
struct KeyBindings {
    int16_t prev_field = KEY_UP;
    int16_t next_field = KEY_DOWN;
    int16_t cursor_right = KEY_RIGHT;
    int16_t cursor_left = KEY_LEFT;
    int16_t cursor_up = KEY_UP;
    int16_t cursor_down = KEY_DOWN;
    int16_t page_down = KEY_PGDN;
    int16_t page_up = KEY_PGUP;
    int16_t list_next = KEY_END;
    int16_t list_prev = KEY_HOME;
    int16_t list_page_down = KEY_CTRL_END;
    int16_t list_page_up = KEY_CTRL_HOME;
    int16_t backspace = KEY_BACKSPACE;
    int16_t delete_char = KEY_DEL;
    int16_t insert_toggle = KEY_INS;
    int16_t accept = KEY_CTRL_RETURN;
    int16_t escape = KEY_ESC;
    int16_t help = KEY_F1;
    int16_t window_move = KEY_F2;
    int16_t decimal_key = KEY_DEL;
    int16_t decimal_point = '.';
    int16_t currency_symbol = '$';
};

// The program's one keyboard state and key table, to read; they change only
// through the functions below.
const KeyboardState& keyboard_state();
const KeyBindings& key_bindings();
// The extra key that ends the interactive window move (default F2).
int16_t key_window_move_end();

// Empty queue, flags and hooks cleared, bindings back to their defaults.
void keyboard_reset();

void key_set_filter_hook(KeyFilterHook hook);
void key_set_idle_hook(KeyIdleHook hook);
void key_set_help_handler(KeyHelpHandler handler);
// The help text of the field being edited; null when there is none, which
// turns the help key into an ordinary key.
void key_set_help_context(const char* context);
void key_bindings_set(const KeyBindings& bindings);
void key_set_window_move_end(int16_t key);

// While held (nonzero) the window-move key is an ordinary key, as during the
// move itself. Returns the previous setting, for the caller to restore.
int16_t key_hold_window_move(int16_t hold);

// Waits (blocking in the host, never spinning) until a key is available and
// returns it; keys taken by the filter hook or a hot key are never returned.
KeyCode key_read();

// The same without waiting: true with the next key in *key, or false as
// soon as no key is waiting, also when the keys that were waiting were all
// taken by the filter hook or a hot key (the caller may then look at the
// mouse instead of waiting for a key that may not come).
bool key_poll(KeyCode* key);

// Appends a key to the pending queue: 0, or -1 when it already holds 99.
int16_t key_push(KeyCode key);
// Puts a key in front of the pending queue, to be read before the keys
// already waiting: 0, or -1 when the queue is full (the key is lost).
int16_t key_push_front(KeyCode key);

// Nonzero when a pushed or typed key is waiting. Never waits.
int16_t key_available();

} // namespace mk52
