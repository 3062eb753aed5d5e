/*
 * Turns pushed-back keys and DOS console input into single key codes and acts on the hot keys
 * before callers see them. key_read repeats key_poll and sleeps in between; key_poll takes one key
 * at a time, passes it through the filter hook, then checks for help and window move, and returns
 * the first key that none of them consumed. Both hot keys can run code that reads keys again, so
 * in_help and in_window_move keep them from starting twice. All of this works on one module-wide
 * state, which the setters change directly.
 */
#include "input/keyboard.h"

#include "platform/dos.h"
#include "window/move.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstddef>
#include <cstring>

namespace mk52 {

namespace {

struct KeyboardModule {
    KeyboardState state;
    KeyBindings bindings;
    int16_t window_move_end = KEY_F2;
};

KeyboardModule keyboard;

// How long key_read waits for input between calls of an idle hook.
constexpr int32_t IDLE_HOOK_INTERVAL_MS = 10;

void wait_for_key() {
    KeyboardState& k = keyboard.state;
    if (k.idle_hook != nullptr) {
        // With a hook the wait is limited to 10 ms, so that key_read's loop keeps calling it;
        // without one there is nothing to do until input arrives.
        k.idle_hook();
        dos_idle(IDLE_HOOK_INTERVAL_MS);
    } else {
        dos_idle(-1); // blocks in the host until console or mouse input
    }
}

// Call only after key_available has reported a key, since the console read is made without another
// check. Pushed keys are served before typed ones.
KeyCode take_key() {
    KeyboardState& k = keyboard.state;
    uint8_t byte;
    if (k.pending_count > 0) {
        KeyCode pushed = k.pending[0];
        for (int i = 1; i < k.pending_count; ++i)
            k.pending[i - 1] = k.pending[i];
        --k.pending_count;
        // Pushed keys set the flag just as typed ones do: 315 has the 256 bit, so the flag becomes
        // 1, the low byte is 59, and the two combine to 315 again.
        k.last_key_extended = (pushed & KEY_EXTENDED) != 0 ? 1 : 0;
        // Only the low byte counts, so a pushed code always comes back as a
        // valid KeyCode (0-511).
        byte = static_cast<uint8_t>(pushed & 0xFF);
    } else {
        byte = dos_read_char();
        // DOS delivers an extended key as a zero byte followed by its scan code, so both bytes
        // must be read together; F1 arrives as 0, 59 and becomes 315.
        if (byte == 0) {
            k.last_key_extended = 1;
            byte = dos_read_char();
        } else {
            k.last_key_extended = 0;
        }
    }
    return k.last_key_extended ? static_cast<KeyCode>(byte | KEY_EXTENDED) : byte;
}

// The window move gets pointers to the live flag and key codes, so it sees later changes to the
// bindings. It reads through key_read, so the filter and idle hooks stay active during a move.
void connect_window_move() {
    WinMoveKeyboard link;
    link.read_key = key_read;
    link.in_window_move = &keyboard.state.in_window_move;
    link.escape_key = &keyboard.bindings.escape;
    link.end_key = &keyboard.window_move_end;
    win_move_connect_keyboard(link);
}

} // namespace

const KeyboardState& keyboard_state() {
    return keyboard.state;
}
const KeyBindings& key_bindings() {
    return keyboard.bindings;
}
int16_t key_window_move_end() {
    return keyboard.window_move_end;
}

void keyboard_reset() {
    keyboard = KeyboardModule{};
}

void key_set_filter_hook(KeyFilterHook hook) {
    keyboard.state.key_filter_hook = hook;
}
void key_set_idle_hook(KeyIdleHook hook) {
    keyboard.state.idle_hook = hook;
}
void key_set_help_handler(KeyHelpHandler handler) {
    keyboard.state.help_handler = handler;
}
void key_set_help_context(const char* context) {
    keyboard.state.help_context = context;
}
void key_bindings_set(const KeyBindings& bindings) {
    keyboard.bindings = bindings;
}
void key_set_window_move_end(int16_t key) {
    keyboard.window_move_end = key;
}

// Callers should put back the returned value rather than 0, so that nested holds do not release an
// outer one.
int16_t key_hold_window_move(int16_t hold) {
    const int16_t before = keyboard.state.in_window_move;
    keyboard.state.in_window_move = hold;
    return before;
}

int16_t key_available() {
    if (keyboard.state.pending_count > 0) return 1;
    return dos_input_status() ? 1 : 0;
}

int16_t key_push(KeyCode key) {
    KeyboardState& k = keyboard.state;
    if (k.pending_count >= PENDING_KEYS_MAX) return -1;
    k.pending[k.pending_count++] = key;
    return 0;
}

int16_t key_push_front(KeyCode key) {
    KeyboardState& k = keyboard.state;
    if (k.pending_count >= PENDING_KEYS_MAX) return -1;
    // The ranges overlap, hence memmove; the check above guarantees the one free slot that the
    // shift needs.
    std::memmove(k.pending + 1, k.pending,
                 static_cast<std::size_t>(k.pending_count) * sizeof k.pending[0]);
    k.pending[0] = key;
    ++k.pending_count;
    return 0;
}

KeyCode key_read() {
    KeyCode code = 0;
    while (!key_poll(&code))
        wait_for_key();
    return code;
}

bool key_poll(KeyCode* key) {
    KeyboardState& k = keyboard.state;
    const KeyBindings& b = keyboard.bindings;
    while (key_available()) {
        KeyCode code = take_key();
        if (k.key_filter_hook != nullptr) {
            // The filter sees pushed keys as well as typed ones, and runs before the hot-key
            // tests, so it can produce or suppress a hot key.
            code = k.key_filter_hook(code);
            if (code == 0) continue;
        }
        if (k.help_context != nullptr && k.help_handler != nullptr && !k.in_help &&
            code == b.help) {
            // The handler may move the cursor, so its position is saved and put back.
            int16_t row = output_state().screen_row;
            int16_t col = output_state().screen_col;
            k.in_help = 1;
            k.help_handler();
            k.in_help = 0;
            win_goto(row, col);
            continue;
        }
        if (win_table().open_count > 0 && !k.in_window_move && code == b.window_move) {
            connect_window_move();
            win_move_active(win_table().active_window);
            // The key is consumed whatever the move answered.
            if (const Window* w = win_record(win_table().active_window))
                win_goto(w->cursor_row, w->cursor_col);
            continue;
        }
        *key = code;
        return true;
    }
    return false;
}

} // namespace mk52
