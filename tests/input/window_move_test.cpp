// The interactive window move, driven through key_read as the program does.
#include "input/keyboard.h"

#include "platform/host/headless/headless_host.h"
#include "window/move.h"
#include "window/output.h"
#include "window/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mk52 {
namespace {

// Each prompt is compared as a prefix of screen row 24 after three blanks, so the text has to
// agree with the drawn prompt byte for byte. The two differ in their first two entries, which is
// how the first test sees that End switched the mode.
const char* const MOVE_PROMPT_UTF8 =
    "│ < ↑↓ > Перемещение окна │ <End> Изменене размера  │ <Return> Выход │";
const char* const RESIZE_PROMPT_UTF8 =
    "│ < ↑↓ > Изменение размера │ <End> Перемещение окна │ <Return> Выход │";

// What the screen looked like when each key of the interaction was read
// (the filter hook sees every key key_read produces).
struct Snapshot {
    KeyCode key;
    std::vector<std::string> lines;
    // Copied at the moment of the key, since the flag is back to 0 once the interaction is over
    // and could not be checked afterwards.
    int16_t in_window_move;
};
// Set by SetUp and nulled by TearDown; snapshot_key dereferences it unchecked, so the hook may run
// only between the two.
HeadlessHost* watched = nullptr;
std::vector<Snapshot> snapshots;

// The hook runs before the key is acted on, so snapshot n shows the effect of keys 0 to n-1.
// Returning k unchanged keeps the recording from altering the interaction.
KeyCode snapshot_key(KeyCode k) {
    snapshots.push_back({k, watched->screen_lines(), keyboard_state().in_window_move});
    return k;
}

// Both corners are inclusive and include the frame: (5,10)-(10,30) framed has 10-5-1 = 4 text rows
// and 30-10-1 = 19 text columns.
struct Rect {
    int16_t top, left, bottom, right;
    bool operator==(const Rect&) const = default;
};

// The record is dereferenced without a check, so h must be an open window; hence the ASSERT_GT
// after opening in the tests that use it.
Rect rect_of(WindowHandle h) {
    const Window& w = *win_record(h);
    return {w.top, w.left, w.bottom, w.right};
}

// Lets googletest print the corners in a failed comparison, and lets a Rect be streamed into
// SCOPED_TRACE.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.top << "," << r.left << ")-(" << r.bottom << "," << r.right << ")";
}

// Glyph of the displayed cell as UTF-8.
std::string cell(const std::vector<std::string>& lines, int row, int col) {
    // Columns are counted in glyphs, not bytes: a byte of the form 10xxxxxx continues the glyph
    // before it. "┌" takes three bytes but one column, so indexing the string by col would land
    // inside a frame character. The row is not range-checked, and a column well past the end makes
    // substr throw.
    const std::string& line = lines[row];
    size_t i = 0;
    for (int c = 0; c < col; ++c) {
        ++i;
        while (i < line.size() && (static_cast<uint8_t>(line[i]) & 0xC0) == 0x80)
            ++i;
    }
    size_t j = i + 1;
    while (j < line.size() && (static_cast<uint8_t>(line[j]) & 0xC0) == 0x80)
        ++j;
    return line.substr(i, j - i);
}

struct WindowMove : testing::Test {
    HeadlessHost host;
    // The window, keyboard and output state is global and outlives a test, so it is cleared here
    // as well as in TearDown. The host is a fixture member and already exists when its address is
    // taken.
    void SetUp() override {
        keyboard_reset();
        win_move_reset();
        win_reset();
        output_reset();
        snapshots.clear();
        watched = &host;
    }
    void TearDown() override {
        win_reset();
        keyboard_reset();
        win_move_reset();
        watched = nullptr;
    }
    // Only queues the keys; nothing happens until key_read or win_move_active consumes them. The
    // whole script, including the key that ends the interaction, must therefore be queued before
    // that call.
    void keys(std::initializer_list<int> codes) {
        for (int c : codes)
            host.type_key(c);
    }
};

// Visible and without WF_FIXED, the two conditions a window must meet to be moved; the refusal
// test below covers the opposite cases.
constexpr int16_t MOVABLE = WF_FRAMED | WF_VISIBLE | WF_CURSOR;

// Traces one full interaction: F2 starts it, Right and Down move the outline, End changes to
// resizing, Return applies the result. The q after it must come out of key_read as an ordinary
// key, which proves that the interaction consumed exactly the keys before it.
TEST_F(WindowMove, OutlineAndPromptFollowTheKeysThenTheWindowMoves) {
    WindowHandle w = win_open(5, 10, 10, 30, "T", MOVABLE, 0, 0);
    ASSERT_GT(w, 0);
    win_set_cursor(w, 1, 2);
    key_set_filter_hook(snapshot_key);
    keys({KEY_F2, KEY_RIGHT, KEY_DOWN, KEY_END, KEY_DOWN, KEY_RETURN, 'q'});
    EXPECT_EQ(key_read(), 'q');

    // One snapshot for each queued key, F2 and q included. Index 1 is therefore the screen when
    // Right was read but not yet carried out, and index 2 the screen after that step.
    ASSERT_EQ(snapshots.size(), 7u);
    // Before the first arrow: the outline lies on the window's own frame,
    // the move prompt on row 24.
    const Snapshot& first = snapshots[1];
    EXPECT_EQ(first.in_window_move, 1);
    EXPECT_EQ(cell(first.lines, 5, 10), "┌");
    EXPECT_EQ(cell(first.lines, 10, 30), "┘");
    EXPECT_EQ(first.lines[24].rfind(std::string("   ") + MOVE_PROMPT_UTF8, 0), 0u)
        << first.lines[24];
    // One step right: the outline moved, the window's frame shows again.
    const Snapshot& second = snapshots[2];
    // The outline is drawn with single lines and the window with double ones, so the glyph alone
    // tells which of them is on top in a cell.
    EXPECT_EQ(cell(second.lines, 5, 11), "┌");
    EXPECT_EQ(cell(second.lines, 5, 10), "╔");
    EXPECT_EQ(cell(second.lines, 10, 31), "┘");
    // End switched to resizing.
    EXPECT_EQ(snapshots[4].lines[24].rfind(std::string("   ") + RESIZE_PROMPT_UTF8, 0), 0u)
        << snapshots[4].lines[24];

    // Moved one right and one down; the resize Down could not grow the
    // window past its 4-row buffer, so the size stays.
    EXPECT_EQ(rect_of(w), (Rect{6, 11, 11, 31}));
    EXPECT_EQ(keyboard_state().in_window_move, 0);
    EXPECT_EQ(host.char_at(6, 11), 0xC9); // ╔ at the new place
    EXPECT_EQ(host.char_at(5, 10), ' ');  // the old place is backdrop again
    EXPECT_EQ(host.char_at(24, 3), ' ');  // the prompt window is gone
    EXPECT_EQ(win_table().active_window, w);
    // New top row 6, plus 1 for the frame, plus the cursor row 1 set before the move: the cursor
    // travels with the window.
    EXPECT_EQ(host.cursor_row(), 6 + 1 + 1);
    EXPECT_EQ(host.cursor_column(), 11 + 1 + 2);
}

// The screen is rows 0 to 24 and columns 0 to 79. A step past an edge is dropped without changing
// the size: in the bottom right case the first Down takes the bottom from 23 to 24 and the second
// does nothing.
TEST_F(WindowMove, OutlineStopsAtTheScreenEdges) {
    struct Case {
        const char* name;
        Rect start;
        std::initializer_list<int> keys;
        Rect end;
    };
    const Case cases[] = {
        {"top left", {0, 0, 4, 9}, {KEY_UP, KEY_LEFT, KEY_UP, KEY_LEFT}, {0, 0, 4, 9}},
        {"bottom right",
         {20, 68, 23, 78},
         {KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_RIGHT},
         {21, 69, 24, 79}},
        {"back and forth",
         {10, 10, 12, 12},
         {KEY_UP, KEY_DOWN, KEY_DOWN, KEY_LEFT},
         {11, 9, 13, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's window, so that each case moves the sole window on the
        // screen.
        win_reset();
        WindowHandle w = win_open(c.start.top, c.start.left, c.start.bottom, c.start.right, nullptr,
                                  MOVABLE, 0, 0);
        ASSERT_GT(w, 0);
        host.type_key(KEY_F2);
        for (int k : c.keys)
            host.type_key(k);
        keys({KEY_RETURN, 'q'});
        EXPECT_EQ(key_read(), 'q');
        EXPECT_EQ(rect_of(w), c.end);
    }
}

TEST_F(WindowMove, ResizeIsLimitedByTheBufferAndOneTextCell) {
    // Framed, 10 buffer rows and 30 columns, shown 4 x 10.
    WindowHandle w = win_open(2, 2, 7, 13, nullptr, MOVABLE, 10, 30);
    ASSERT_GT(w, 0);
    key_set_filter_hook(snapshot_key);
    host.type_key(KEY_F2);
    host.type_key(KEY_END);
    for (int i = 0; i < 20; ++i)
        host.type_key(KEY_DOWN);
    // More presses than needed: the bottom can go from 7 to 2+10+1 = 13 and the right edge from 13
    // to 2+30+1 = 33, so the surplus keys test the limit.
    for (int i = 0; i < 40; ++i)
        host.type_key(KEY_RIGHT);
    keys({KEY_RETURN, 'q'});
    // The last snapshot belongs to q, so the one before it shows the outline when Return was read.
    EXPECT_EQ(key_read(), 'q');
    // The outline itself stopped at the buffer's size.
    const std::vector<std::string>& at_return = snapshots[snapshots.size() - 2].lines;
    EXPECT_EQ(cell(at_return, 13, 2), "└");
    EXPECT_EQ(cell(at_return, 13, 33), "┘");
    EXPECT_EQ(cell(at_return, 14, 2), " ");
    EXPECT_EQ(cell(at_return, 2, 34), " ");
    // Recording stops here: at_return refers into the vector, and another push_back could
    // invalidate it.
    key_set_filter_hook(nullptr);
    EXPECT_EQ(rect_of(w), (Rect{2, 2, 13, 33})); // 12 rows, 32 columns with the frame

    host.type_key(KEY_F2);
    host.type_key(KEY_END);
    for (int i = 0; i < 20; ++i)
        host.type_key(KEY_UP);
    for (int i = 0; i < 40; ++i)
        host.type_key(KEY_LEFT);
    // Shrinking stops at (2,2)-(4,4), a frame around one cell. The step after End then shifts both
    // side edges by one, giving columns 3 to 5; had resizing still been on, only the right edge
    // would have changed.
    keys({KEY_END, KEY_RIGHT, KEY_RETURN, 'q'}); // back to moving for one step
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(rect_of(w), (Rect{2, 3, 4, 5})); // one text row and column
}

// Escape does not cancel: like the end key, it leaves the window where the outline was.
TEST_F(WindowMove, EscapeAndTheEndKeyStillApplyTheOutline) {
    WindowHandle w = win_open(5, 5, 8, 20, nullptr, MOVABLE, 0, 0);
    ASSERT_GT(w, 0);
    keys({KEY_F2, KEY_RIGHT, KEY_ESC, 'q'});
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(rect_of(w), (Rect{5, 6, 8, 21}));
    keys({KEY_F2, KEY_DOWN, KEY_F2, 'q'});
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(rect_of(w), (Rect{6, 6, 9, 21}));
    // Rebound keys are the ones that end it.
    KeyBindings rebound = key_bindings();
    rebound.escape = 'x';
    key_bindings_set(rebound);
    key_set_window_move_end('y');
    // With the bindings changed, KEY_ESC no longer ends the move and is passed over, so both Lefts
    // count: 6 to 4. Had it ended the move, key_read would have returned the second Left instead
    // of q.
    keys({KEY_F2, KEY_LEFT, KEY_ESC, KEY_LEFT, 'y', 'q'});
    EXPECT_EQ(key_read(), 'q');
    EXPECT_EQ(rect_of(w), (Rect{6, 4, 9, 19}));
}

TEST_F(WindowMove, MovedWindowKeepsItsPlaceInTheStack) {
    WindowHandle low = win_open(5, 5, 10, 20, nullptr, MOVABLE, 0, 0);
    WindowHandle high = win_open(5, 15, 12, 40, nullptr, WF_FRAMED | WF_VISIBLE, 0, 0);
    ASSERT_GT(low, 0);
    ASSERT_GT(high, 0);
    uint8_t high_corner = host.char_at(5, 15);
    // No F2 here, because win_move_active enters the interaction directly, and for a window that
    // is not the active one.
    keys({KEY_RIGHT, KEY_RIGHT, KEY_RETURN});
    EXPECT_EQ(win_move_active(low), 0);
    EXPECT_EQ(rect_of(low), (Rect{5, 7, 10, 22}));
    EXPECT_EQ(win_table().stacking_list[1], low);
    EXPECT_EQ(win_table().stacking_list[2], high);
    // The moved window's top edge now spans columns 7 to 22 of row 5, so column 15 would show that
    // edge if the move had raised the window.
    EXPECT_EQ(host.char_at(5, 15), high_corner); // still covered by the upper window
    EXPECT_EQ(host.char_at(5, 7), 0xC9);
    EXPECT_EQ(win_table().active_window, high);
}

TEST_F(WindowMove, HiddenOrFixedWindowsRefuse) {
    WindowHandle hidden = win_open(5, 5, 10, 20, nullptr, WF_FRAMED, 0, 0);
    WindowHandle fixed = win_open(5, 5, 10, 20, nullptr, WF_FRAMED | WF_VISIBLE | WF_FIXED, 0, 0);
    std::string before = host.screen_text();
    // No keys are queued, so a refusal has to come before anything is read, and the unchanged
    // screen shows that no prompt or outline stays behind.
    EXPECT_EQ(win_move_active(hidden), -1);
    EXPECT_EQ(win_move_active(fixed), -2);
    EXPECT_EQ(win_move_active(0), -1);
    EXPECT_EQ(win_move_active(51), -1);
    EXPECT_EQ(host.screen_text(), before);
    EXPECT_TRUE(host.script_empty());
}

TEST_F(WindowMove, WithoutAPromptSlotNothingMoves) {
    WindowHandle w = win_open(5, 5, 10, 20, nullptr, MOVABLE, 0, 0);
    ASSERT_GT(w, 0);
    // Together with w this fills every window slot, leaving none for the prompt window.
    for (int i = 1; i < MAX_WINDOWS; ++i)
        ASSERT_GT(win_open(0, 0, 3, 3, nullptr, 0, 0, 0), 0);
    // The windows opened since would otherwise be in front; F2 has to act on w.
    win_select(w);
    keys({KEY_F2, KEY_RIGHT, 'q'});
    EXPECT_EQ(key_read(), KEY_RIGHT); // the interaction never read it
    EXPECT_EQ(rect_of(w), (Rect{5, 5, 10, 20}));
    int16_t t = 5, l = 5, b = 10, r = 20;
    EXPECT_EQ(win_move_interact(&t, &l, &b, &r, 0, 0, 24, 79, 7, 1, 4, 14, KEY_F2), -3);
}

TEST_F(WindowMove, SetRectChecksAndCutsToTheBuffer) {
    WindowHandle w = win_open(5, 5, 10, 20, nullptr, MOVABLE, 0, 0); // buffer 4 x 14
    ASSERT_GT(w, 0);
    struct Case {
        Rect r;
        int16_t result;
    };
    // The first two leave no text row or column inside the frame; the others pass one screen edge
    // by a single cell. A refused call must leave the old rectangle whole.
    const Case refused[] = {
        {{5, 5, 6, 20}, -2},   {{5, 5, 10, 6}, -2},  {{-1, 5, 10, 20}, -2},
        {{5, -1, 10, 20}, -2}, {{5, 5, 25, 20}, -2}, {{5, 5, 10, 80}, -2},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.r);
        EXPECT_EQ(win_set_rect(w, c.r.top, c.r.left, c.r.bottom, c.r.right), c.result);
        EXPECT_EQ(rect_of(w), (Rect{5, 5, 10, 20}));
    }
    // Too large is cut rather than refused: 4 rows and 14 columns plus the frame give 6 x 16,
    // placed at the requested top left corner.
    EXPECT_EQ(win_set_rect(w, 0, 0, 24, 79), 0);
    EXPECT_EQ(rect_of(w), (Rect{0, 0, 5, 15})); // no larger than the buffer
    EXPECT_EQ(win_set_rect(w, 12, 40, 14, 42), 0);
    EXPECT_EQ(rect_of(w), (Rect{12, 40, 14, 42}));
    EXPECT_EQ(host.char_at(12, 40), 0xC9);
    EXPECT_EQ(host.char_at(0, 0), ' ');
    win_hide(w);
    // The rectangle is valid, so -1 here concerns the window itself: hidden, or a handle that was
    // not opened.
    EXPECT_EQ(win_set_rect(w, 1, 1, 6, 16), -1);
    EXPECT_EQ(win_set_rect(42, 1, 1, 6, 16), -1);
}

} // namespace
} // namespace mk52
