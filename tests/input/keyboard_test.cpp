/*
 * Feeds keys to the reader from two sources, bytes scripted into the headless host and codes
 * pushed into the pending queue, and checks what key_read hands back. Input is scripted before the
 * read that takes it, so the order of the type and push calls is part of each case.
 * keyboard_state() is compared right after a read because its extended flag describes the key read
 * last. Later tests cover what can happen inside key_read before it returns: the idle and filter
 * hooks, the help handler, and the window move that takes F2 for itself.
 */
#include "input/keyboard.h"

#include "platform/host/headless/headless_host.h"
#include "window/move.h"
#include "window/output.h"
#include "window/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace mk52 {
namespace {

struct Keyboard : testing::Test {
    // As a member, the host is built before SetUp and destroyed after TearDown, so the resets on
    // both sides run while it exists.
    HeadlessHost host;
    void SetUp() override {
        keyboard_reset();
        win_move_reset();
        win_reset();
        output_reset();
    }
    void TearDown() override {
        win_reset();
        keyboard_reset();
        win_move_reset();
    }
};

TEST_F(Keyboard, ConsoleBytesBecomeKeyCodes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        KeyCode code;
        int16_t extended;
    };
    // A nonzero byte is its own code; a zero byte announces a scan code, and the pair is read as
    // one key, 256 + the scan code: {0, 0x3B} gives 256 + 59 = 315. Even {0, 0} is a key, 256, not
    // the end of input.
    const Case cases[] = {
        {"letter", {'A'}, 65, 0},
        {"Cyrillic byte", {0x8F}, 143, 0},
        {"Return", {13}, 13, 0},
        {"Ctrl+Return", {10}, 10, 0},
        {"Esc", {27}, 27, 0},
        {"byte 255", {0xFF}, 255, 0},
        {"F1", {0, 0x3B}, 315, 1},
        {"End", {0, 0x4F}, 335, 1},
        {"Ctrl+Home", {0, 0x77}, 375, 1},
        {"scan code 0", {0, 0}, 256, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The string is built from a count and a character, so a zero byte is typed too; a C
        // string would end at it.
        for (uint8_t b : c.bytes)
            host.type(std::string(1, static_cast<char>(b)));
        EXPECT_EQ(key_read(), c.code);
        EXPECT_EQ(keyboard_state().last_key_extended, c.extended);
    }
}

TEST_F(Keyboard, PendingQueueHoldsNinetyNineInPushOrderBeforeTypedKeys) {
    // Typed first but read last: the pending queue is emptied before the host is asked for keys.
    host.type("z");
    // Every third code is an extended one, so the flag has to change from key to key: i = 3 pushes
    // 303, i = 4 pushes 'e'. The largest, 396, still fits in the nine bits the queue keeps.
    for (int i = 0; i < PENDING_KEYS_MAX; ++i)
        ASSERT_EQ(key_push(static_cast<KeyCode>(i % 3 == 0 ? 300 + i : 'a' + i % 26)), 0) << i;
    // The hundredth push is refused and leaves the count as it was; the loop below shows that no
    // waiting key was overwritten.
    EXPECT_EQ(key_push('!'), -1);
    EXPECT_EQ(keyboard_state().pending_count, PENDING_KEYS_MAX);
    for (int i = 0; i < PENDING_KEYS_MAX; ++i) {
        bool ext = i % 3 == 0;
        ASSERT_EQ(key_read(), ext ? 300 + i : 'a' + i % 26) << i;
        ASSERT_EQ(keyboard_state().last_key_extended, ext ? 1 : 0) << i;
    }
    EXPECT_EQ(key_read(), 'z');
    EXPECT_EQ(keyboard_state().pending_count, 0);
}

TEST_F(Keyboard, KeyPushedInFrontIsReadBeforeTheWaitingOnes) {
    host.type("z");
    key_push('a');
    key_push('b');
    ASSERT_EQ(key_push_front(KEY_F5), 0);
    for (KeyCode expected : {KEY_F5, KeyCode{'a'}, KeyCode{'b'}, KeyCode{'z'}})
        EXPECT_EQ(key_read(), expected);
    // The reads above emptied the queue, so exactly PENDING_KEYS_MAX pushes fill it again.
    for (int i = 0; i < PENDING_KEYS_MAX; ++i)
        ASSERT_EQ(key_push('x'), 0);
    EXPECT_EQ(key_push_front('y'), -1); // lost, as a full queue loses a pushed key
    EXPECT_EQ(key_read(), 'x');
}

TEST_F(Keyboard, PushedCodesKeepOnlyTheirLowByteAndBitEight) {
    struct Case {
        KeyCode pushed, read;
        int16_t extended;
    };
    // The code read is the pushed one masked with 0x1FF: 0x241 loses bit 9 and becomes 0x41, an
    // ordinary key, while 0x3C1 becomes 0x1C1 and stays extended because bit 8 is set.
    const Case cases[] = {{316, 316, 1}, {'a', 'a', 0}, {0x241, 0x41, 0}, {0x3C1, 0x1C1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushed);
        ASSERT_EQ(key_push(c.pushed), 0);
        EXPECT_EQ(key_read(), c.read);
        EXPECT_EQ(keyboard_state().last_key_extended, c.extended);
    }
}

TEST_F(Keyboard, AvailableSeesPushedAndTypedKeysWithoutWaiting) {
    EXPECT_EQ(key_available(), 0);
    key_push('x');
    // Asking does not take the key: the read that follows still gets it.
    EXPECT_NE(key_available(), 0);
    EXPECT_EQ(key_read(), 'x');
    EXPECT_EQ(key_available(), 0);
    host.type("y");
    EXPECT_NE(key_available(), 0);
    EXPECT_EQ(key_read(), 'y');
}

TEST_F(Keyboard, WaitingBlocksInTheHostInsteadOfPolling) {
    host.pause(60000);
    host.type("k");
    // Sampled just before the read, so the difference counts only the waits made by key_read
    // during the scripted minute.
    uint32_t waits = host.waits();
    EXPECT_EQ(key_read(), 'k');
    EXPECT_LE(host.waits() - waits, 4u); // a handful of blocking waits, not a spin
    EXPECT_GE(host.now_ms(), 60000u);
}

// The hook is a plain function without a context argument, so it counts in a global, which the
// test must clear itself.
int idle_calls = 0;
void count_idle() {
    ++idle_calls;
}

TEST_F(Keyboard, IdleHookRunsWhileWaiting) {
    idle_calls = 0;
    key_set_idle_hook(count_idle);
    host.pause(100);
    host.type("k");
    EXPECT_EQ(key_read(), 'k');
    EXPECT_GT(idle_calls, 0);
}

// A result of 0 means no key at all, and key_read goes on to the next one. From "acd" the reader
// gets 'b', then 'd'; the 'b' made out of 'a' is returned as it is.
KeyCode filter(KeyCode k) {
    if (k == 'a') return 'b';
    if (k == 'c') return 0; // swallowed
    return k;
}

TEST_F(Keyboard, FilterHookReplacesOrSwallowsKeys) {
    key_set_filter_hook(filter);
    host.type("acd");
    EXPECT_EQ(key_read(), 'b');
    EXPECT_EQ(key_read(), 'd');
}

int help_calls = 0;
KeyCode key_inside_help = 0;
int16_t in_help_seen = 0;
// Records what a handler sees while it runs, and moves the cursor away so that the caller can tell
// whether its position was put back.
void help() {
    ++help_calls;
    in_help_seen = keyboard_state().in_help;
    win_goto(7, 9);
    key_inside_help = key_read(); // F1 here is an ordinary key
}

TEST_F(Keyboard, HelpKeyNeedsBothHandlerAndContext) {
    struct Case {
        bool handler, context;
    };
    // The three combinations with something missing; the handler must not run and F1 comes back as
    // a key. The next test has both.
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << c.handler << c.context);
        help_calls = 0;
        key_set_help_handler(c.handler ? help : nullptr);
        key_set_help_context(c.context ? "help text" : nullptr);
        host.type_key(KEY_F1);
        EXPECT_EQ(key_read(), KEY_F1);
        EXPECT_EQ(help_calls, 0);
    }
}

TEST_F(Keyboard, HelpKeyRunsTheHandlerAndRestoresTheCursor) {
    help_calls = 0;
    key_set_help_handler(help);
    key_set_help_context("help text");
    win_goto(3, 4);
    // The first F1 starts the help, the second is read by the handler's own key_read, and 'q' is
    // left for the outer call. A single help call shows that in_help keeps the handler from being
    // entered again.
    host.type_key(KEY_F1);
    host.type_key(KEY_F1);
    host.type("q");
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(help_calls, 1);
    EXPECT_EQ(in_help_seen, 1);
    EXPECT_EQ(key_inside_help, KEY_F1);
    EXPECT_EQ(keyboard_state().in_help, 0);
    EXPECT_EQ(output_state().screen_row, 3);
    EXPECT_EQ(output_state().screen_col, 4);
}

TEST_F(Keyboard, WindowMoveKeyIsReturnedWithoutAnOpenWindow) {
    host.type_key(KEY_F2);
    EXPECT_EQ(key_read(), KEY_F2);
    EXPECT_EQ(keyboard_state().last_key_extended, 1);
}

TEST_F(Keyboard, WindowMoveKeyIsConsumedByAFixedWindow) {
    WindowHandle w = win_open(5, 10, 10, 30, "Fixed", WF_FRAMED | WF_VISIBLE | WF_FIXED, 0, 0);
    ASSERT_GT(w, 0);
    std::string before = host.screen_text();
    // One F2 from the queue and one from the host: the move takes the key from either source, and
    // the first code returned is the one after both.
    key_push(KEY_F2);
    host.type_key(KEY_F2);
    host.type_key(KEY_RIGHT);
    EXPECT_EQ(key_read(), KEY_RIGHT);
    EXPECT_EQ(host.screen_text(), before);
    EXPECT_EQ(win_record(w)->left, 10);
    EXPECT_EQ(keyboard_state().in_window_move, 0);
}

TEST_F(Keyboard, HeldWindowMoveKeyIsAnOrdinaryKey) {
    WindowHandle w = win_open(5, 10, 10, 30, "Fixed", WF_FRAMED | WF_VISIBLE | WF_FIXED, 0, 0);
    ASSERT_GT(w, 0);
    // The return value is the previous setting, so a caller can put it back: 0 here, then 1 when
    // the hold is lifted.
    EXPECT_EQ(key_hold_window_move(1), 0);
    host.type_key(KEY_F2);
    EXPECT_EQ(key_read(), KEY_F2);
    EXPECT_EQ(key_hold_window_move(0), 1);
    host.type_key(KEY_F2);
    host.type("q");
    EXPECT_EQ(key_read(), 'q'); // taken by the move again
}

TEST_F(Keyboard, BindingsDefaults) {
    const KeyBindings& b = key_bindings();
    // Paired with the list below by position, so both need the same order and length; the loop
    // takes its bound from this one. Index 12, for example, expects 8 for backspace.
    const int16_t expected[] = {328, 336, 333, 331, 328, 336, 337, 329, 335, 327, 373,
                                375, 8,   339, 338, 10,  27,  315, 316, 339, 46,  36};
    const int16_t actual[] = {b.prev_field,    b.next_field,     b.cursor_right,   b.cursor_left,
                              b.cursor_up,     b.cursor_down,    b.page_down,      b.page_up,
                              b.list_next,     b.list_prev,      b.list_page_down, b.list_page_up,
                              b.backspace,     b.delete_char,    b.insert_toggle,  b.accept,
                              b.escape,        b.help,           b.window_move,    b.decimal_key,
                              b.decimal_point, b.currency_symbol};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
    // The same code as window_move, 316: the key that starts a move also ends it.
    EXPECT_EQ(key_window_move_end(), 316);
}

} // namespace
} // namespace mk52
