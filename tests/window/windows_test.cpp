/*
 * Drives the window manager through its calls on a simulated screen and compares the display with
 * the screen image and the backdrop held in the window table. Opening a window takes a slot and
 * makes it active, showing puts it in the stacking list, selecting moves it to the top, and
 * closing redraws what lay beneath. The table is shared by these calls and reset before each test,
 * so handles start again from 1. Being open, being listed and being active are separate states: a
 * window can be active while hidden, or open without being listed.
 */
#include "window_fixture.h"

#include <array>

namespace mk52 {
namespace {

constexpr int16_t FRAMED_VISIBLE = WF_FRAMED | WF_VISIBLE;

// Edges are inclusive, so 24 and 79 are the last row and column. rows and cols ask for a buffer
// size, and 0 leaves it to the text area.
struct OpenCase {
    int16_t top, left, bottom, right, flags, rows, cols;
    bool accepted;
};

TEST_F(WindowTest, OpenRefusesRectanglesAndBuffersThatDoNotFit) {
    // A buffer takes rows x cols x 2 bytes and must stay below 65536. Cut to 16 bits, 128 x 256
    // would come out as 0 bytes and 32767 x 32767 as 2, so the limit has to be tested on the full
    // product. The frame takes two rows and two columns: rows 0 to 1 with a frame leave none for
    // text.
    const OpenCase cases[] = {
        {0, 0, 1, 10, FRAMED_VISIBLE, 0, 0, false}, // framed with no text row
        {0, 0, 1, 10, WF_VISIBLE, 0, 0, true},      // the same without frame
        {0, 0, 5, 1, FRAMED_VISIBLE, 0, 0, false},  // framed with no text column
        {0, 0, 5, 80, WF_VISIBLE, 0, 0, false},        {0, 0, 25, 10, WF_VISIBLE, 0, 0, false},
        {-1, 0, 5, 10, WF_VISIBLE, 0, 0, false},       {0, -1, 5, 10, WF_VISIBLE, 0, 0, false},
        {5, 5, 4, 10, WF_VISIBLE, 0, 0, false},    // bottom above top
        {0, 0, 24, 79, WF_VISIBLE, 0, 0, true},    // the whole screen
        {0, 0, 3, 3, WF_VISIBLE, 128, 256, false}, // exactly 65536 bytes
        {0, 0, 3, 3, WF_VISIBLE, 181, 181, true},  // 65522 bytes
        {0, 0, 3, 3, WF_VISIBLE, 32767, 32767, false},
    };
    // On a patterned screen a stray write by a refused open, or a poor restore after a close,
    // shows up as a changed byte.
    paint_pattern();
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.top << "," << c.left << "-" << c.bottom << "," << c.right << " flags "
                     << c.flags << " buffer " << c.rows << "x" << c.cols);
        std::vector<uint8_t> before = display();
        WindowHandle h = win_open(c.top, c.left, c.bottom, c.right, "T", c.flags, c.rows, c.cols);
        if (!c.accepted) {
            EXPECT_EQ(h, -1);
            EXPECT_EQ(win_table().open_count, 0);
            EXPECT_EQ(win_table().stack_count, 0);
            EXPECT_EQ(display(), before);
            // Handle 1 would have been the next one given out, so its record must not keep a
            // buffer after the refusal.
            EXPECT_EQ(win_record(1)->buffer, nullptr);
            continue;
        }
        // The handle stays 1 for each accepted case because refused opens take no slot and
        // accepted windows are closed again.
        EXPECT_EQ(h, 1);
        EXPECT_EQ(win_close(h), 0);
        EXPECT_EQ(display(), before);
    }
}

TEST_F(WindowTest, BufferIsAtLeastTheTextArea) {
    WindowHandle a = win_open(7, 1, 21, 77, nullptr, WF_VISIBLE, 0, 0);
    // Rows 7 to 21 inclusive make 15, columns 1 to 77 make 77, and no frame is taken off.
    EXPECT_EQ(win_record(a)->rows, 15);
    EXPECT_EQ(win_record(a)->cols, 77);
    WindowHandle b = win_open(2, 2, 8, 12, nullptr, FRAMED_VISIBLE, 40, 3);
    // The framed text area is 7 - 2 = 5 rows by 11 - 2 = 9 columns. The 40 rows asked for exceed
    // it and are kept; the 3 columns are raised to 9.
    EXPECT_EQ(win_record(b)->rows, 40);
    EXPECT_EQ(win_record(b)->cols, 9);
}

TEST_F(WindowTest, SchemeMinusOneTakesTheHandleModTen) {
    for (int i = 1; i <= 20; ++i)
        ASSERT_EQ(win_open(1, 1, 5, 10, nullptr, 0, 0, 0), i);
    // Handle 13 takes row 3, and 20 wraps round to row 0.
    for (WindowHandle h : {13, 20}) {
        int16_t frame = 0, fill = 0, text = 0, select = 0, field = 0, title = 0;
        win_attributes(h, &frame, &fill, &text, &select, &field, &title, ATTR_GET);
        const ColourScheme& s = COLOUR_SCHEMES[h % 10];
        EXPECT_EQ(frame, s.frame);
        EXPECT_EQ(title, s.title);
        EXPECT_EQ(select, s.select);
        EXPECT_EQ(field, s.field);
    }
    // An out-of-range scheme reads no row outside the table.
    WindowHandle h = win_open_ex(1, 1, 5, 10, nullptr, 0, 0, 0, 42, ' ');
    // Twenty windows are still open, so this handle is 21 and scheme 42 falls back to row 1.
    EXPECT_EQ(win_record(h)->frame_attr, COLOUR_SCHEMES[h % 10].frame);
}

TEST_F(WindowTest, TableHoldsFiftyWindows) {
    // The modulo keeps the top edge between 0 and 19, so the bottom stays on the screen for every
    // handle.
    for (int i = 1; i <= MAX_WINDOWS; ++i)
        ASSERT_EQ(win_open(i % 20, 0, i % 20 + 2, 20, nullptr, WF_VISIBLE, 0, 0), i);
    std::vector<uint8_t> before = display();
    EXPECT_EQ(win_open(0, 0, 3, 3, nullptr, WF_VISIBLE, 0, 0), -1);
    EXPECT_EQ(win_table().open_count, MAX_WINDOWS);
    EXPECT_EQ(win_table().stack_count, MAX_WINDOWS);
    EXPECT_EQ(display(), before);
    EXPECT_EQ(win_close(17), 0);
    // 17 is the only free slot, so it has to be given out again. A handle kept after its window
    // closed can therefore name a different window later.
    EXPECT_EQ(win_open(0, 0, 3, 3, nullptr, WF_VISIBLE, 0, 0), 17);
}

TEST_F(WindowTest, OperationsOnHandlesThatAreNotOpenChangeNothing) {
    WindowHandle a = win_open(2, 2, 10, 30, "A", FRAMED_VISIBLE, 0, 0);
    WindowHandle closed = win_open(5, 5, 12, 40, "B", FRAMED_VISIBLE, 0, 0);
    win_close(closed);
    std::vector<uint8_t> before = display();
    int16_t x = 0;
    // These are the failure value of win_open, the handle below the first slot, a freed slot and
    // two handles past the end of the table.
    for (WindowHandle h : {int16_t(-1), int16_t(0), closed, int16_t(51), int16_t(1000)}) {
        EXPECT_EQ(win_show(h), -1);
        EXPECT_EQ(win_hide(h), -1);
        EXPECT_EQ(win_select(h), -1);
        EXPECT_EQ(win_close(h), -1);
        // A bad handle gives -2 here, not -1, which win_attributes uses for an unknown operation.
        EXPECT_EQ(win_attributes(h, &x, &x, &x, &x, &x, &x, ATTR_GET), -2);
    }
    EXPECT_EQ(display(), before);
    EXPECT_EQ(win_table().active_window, a);
    EXPECT_EQ(win_table().open_count, 1);
}

TEST_F(WindowTest, AttributesGetSetAndRefuseOtherOps) {
    WindowHandle h = win_open(2, 2, 10, 30, "A", FRAMED_VISIBLE, 0, 0);
    // Six different values, so that two attributes stored in each other's place would be noticed.
    int16_t v[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> before = display();
    EXPECT_EQ(win_attributes(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 3), -1);
    EXPECT_EQ(win_attributes(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], ATTR_SET), 0);
    EXPECT_EQ(display(), before); // setting redraws nothing
    const Window& w = *win_record(h);
    EXPECT_EQ(w.frame_attr, 1);
    EXPECT_EQ(w.fill_attr, 2);
    EXPECT_EQ(w.text_attr, 3);
    EXPECT_EQ(w.select_attr, 4);
    EXPECT_EQ(w.field_attr, 5);
    EXPECT_EQ(w.title_attr, 6);
    int16_t got[6] = {};
    EXPECT_EQ(win_attributes(h, &got[0], &got[1], &got[2], &got[3], &got[4], &got[5], ATTR_GET), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], v[i]);
}

TEST_F(WindowTest, FirstWindowCapturesTheScreenAndLastCloseRestoresIt) {
    paint_pattern();
    std::vector<uint8_t> before = display();
    WindowHandle a = win_open(1, 1, 10, 40, "A", FRAMED_VISIBLE, 0, 0);
    // Bits 5 and up of the flags select the frame set, so this asks for set 1.
    WindowHandle b = win_open(5, 20, 20, 70, "B", FRAMED_VISIBLE | (1 << 5), 0, 0);
    WindowHandle c = win_open(0, 0, 24, 79, nullptr, WF_VISIBLE | WF_EFFECT_EXPLODE, 0, 0);
    // The backdrop was taken at the first open and must not pick up window contents from the two
    // later ones.
    EXPECT_EQ(backdrop(), before);
    EXPECT_EQ(image(), display());
    // Windows are closed out of order: the middle one goes while c covers the whole screen, so the
    // image must stay right under a window that hides the change.
    win_close(b);
    EXPECT_EQ(image(), display());
    win_close(c);
    EXPECT_EQ(image(), display());
    win_close(a);
    EXPECT_EQ(display(), before);

    // With no window open, the next one takes the backdrop anew.
    vid_clear_area(0, 0, 24, 79, 0x1F);
    win_open(3, 3, 6, 6, nullptr, WF_VISIBLE, 0, 0);
    EXPECT_EQ(win_table().backdrop[1], 0x1F);
}

// Three overlapping windows, each filled with its own letter.
class StackTest : public WindowTest {
  protected:
    // Each window is 4 rows by 10 columns, one row lower and three columns further right than the
    // one before. a covers columns 0 to 9, b 3 to 12 and c 6 to 15. c is opened last, so it starts
    // on top and active.
    void SetUp() override {
        WindowTest::SetUp();
        a = win_open_ex(0, 0, 3, 9, nullptr, WF_VISIBLE, 0, 0, 0, 'A');
        b = win_open_ex(1, 3, 4, 12, nullptr, WF_VISIBLE, 0, 0, 0, 'B');
        c = win_open_ex(2, 6, 5, 15, nullptr, WF_VISIBLE, 0, 0, 0, 'C');
    }
    std::vector<std::string> top_lines(int n) const {
        std::vector<std::string> lines = trimmed_lines();
        lines.resize(n);
        return lines;
    }
    std::vector<int16_t> order() const {
        const WindowTable& t = win_table();
        // The list is read from index 1 up to stack_count, bottom window first; entry 0 is not
        // part of the order.
        return std::vector<int16_t>(t.stacking_list + 1, t.stacking_list + 1 + t.stack_count);
    }
    WindowHandle a = 0, b = 0, c = 0;
};

TEST_F(StackTest, ComposesInStackingOrder) {
    const std::vector<std::string> expected = {
        "AAAAAAAAAA",       "AAABBBBBBBBBB",    "AAABBBCCCCCCCCCC",
        "AAABBBCCCCCCCCCC", "   BBBCCCCCCCCCC", "      CCCCCCCCCC",
    };
    // In row 2 all three overlap: A keeps columns 0 to 2, B keeps 3 to 5, and C takes 6 to 15.
    EXPECT_EQ(top_lines(6), expected);
    EXPECT_EQ(order(), (std::vector<int16_t>{a, b, c}));
}

TEST_F(StackTest, HiddenWindowComesBackAtItsOldPlace) {
    EXPECT_EQ(win_hide(b), 0);
    EXPECT_EQ(order(), (std::vector<int16_t>{a, b, c})); // still listed
    // With b hidden, columns 10 to 12 of this row fall back to the blank backdrop, and the blanks
    // are trimmed off.
    EXPECT_EQ(trimmed_lines()[1], "AAAAAAAAAA");
    EXPECT_EQ(win_show(b), 0);
    const std::vector<std::string> expected = {
        "AAAAAAAAAA",       "AAABBBBBBBBBB",    "AAABBBCCCCCCCCCC",
        "AAABBBCCCCCCCCCC", "   BBBCCCCCCCCCC", "      CCCCCCCCCC",
    };
    EXPECT_EQ(top_lines(6), expected);
    EXPECT_EQ(win_table().active_window, c); // showing does not activate
    EXPECT_EQ(image(), display());
}

TEST_F(StackTest, SelectRaisesAndRedraws) {
    // win_select returns the window that was active before the call, so the caller can go back to
    // it.
    EXPECT_EQ(win_select(a), c);
    EXPECT_EQ(win_table().active_window, a);
    EXPECT_EQ(order(), (std::vector<int16_t>{b, c, a}));
    const std::vector<std::string> expected = {
        "AAAAAAAAAA",       "AAAAAAAAAABBB",    "AAAAAAAAAACCCCCC",
        "AAAAAAAAAACCCCCC", "   BBBCCCCCCCCCC", "      CCCCCCCCCC",
    };
    EXPECT_EQ(top_lines(6), expected);
    EXPECT_EQ(image(), display());
}

TEST_F(StackTest, SelectingTheActiveWindowUnderAnotherBringsItUp) {
    // c is active; a window shown later lies above it without taking over.
    WindowHandle d = win_open_ex(3, 8, 6, 20, nullptr, 0, 0, 0, 0, 'D');
    win_select(c);
    win_show(d);
    ASSERT_EQ(win_table().active_window, c);
    ASSERT_EQ(order(), (std::vector<int16_t>{a, b, c, d}));
    // c is active already, but the call must still raise it instead of returning early. The result
    // is c, the previously active window.
    EXPECT_EQ(win_select(c), c);
    EXPECT_EQ(order(), (std::vector<int16_t>{a, b, d, c}));
    // C fills columns 6 to 15, which leaves columns 16 to 20 of d in view: five D's.
    EXPECT_EQ(trimmed_lines()[3], "AAABBBCCCCCCCCCCDDDDD");
    EXPECT_EQ(image(), display());
}

TEST_F(StackTest, ClosingTheActiveWindowActivatesTheTopmostRemaining) {
    win_select(b); // order a, c, b
    ASSERT_EQ(order(), (std::vector<int16_t>{a, c, b}));
    win_select(a); // order c, b, a; a active
    ASSERT_EQ(win_close(a), 0);
    // The successor is the last entry of the stacking list once a is gone. In the picture, row 0
    // turns blank because a alone covered it.
    EXPECT_EQ(win_table().active_window, b);
    EXPECT_EQ(order(), (std::vector<int16_t>{c, b}));
    const std::vector<std::string> expected = {
        "",
        "   BBBBBBBBBB",
        "   BBBBBBBBBBCCC",
        "   BBBBBBBBBBCCC",
        "   BBBBBBBBBBCCC",
        "      CCCCCCCCCC",
    };
    EXPECT_EQ(top_lines(6), expected);
    EXPECT_EQ(image(), display());
}

TEST_F(StackTest, ClosingAnInactiveWindowKeepsTheActiveOne) {
    win_close(b);
    EXPECT_EQ(win_table().active_window, c);
    EXPECT_EQ(order(), (std::vector<int16_t>{a, c}));
    EXPECT_EQ(trimmed_lines()[1], "AAAAAAAAAA");
    // b was the only window over columns 3 to 5 of row 4, so they go back to blanks.
    EXPECT_EQ(trimmed_lines()[4], "      CCCCCCCCCC");
}

TEST_F(StackTest, HiddenNeverShownWindowClosesWithoutTrace) {
    WindowHandle hidden = win_open_ex(0, 0, 10, 40, nullptr, 0, 0, 0, 0, 'H');
    std::vector<uint8_t> before = display();
    EXPECT_EQ(order(), (std::vector<int16_t>{a, b, c}));
    EXPECT_EQ(win_table().active_window, hidden); // opening activates, even hidden
    EXPECT_EQ(win_close(hidden), 0);
    EXPECT_EQ(display(), before);
    // The active handle does not stay on the freed slot.
    EXPECT_EQ(win_table().active_window, c);
}

TEST_F(StackTest, ShutdownLeavesTheBackdropAndParksTheCursor) {
    WindowHandle hidden = win_open(10, 10, 12, 12, nullptr, 0, 0, 0);
    // With 1, shutdown closes the windows in the stacking list. A window that was never shown is
    // not in it and keeps its slot, so open_count ends at 1 and not 0.
    win_shutdown(1);
    EXPECT_EQ(display(), backdrop());
    EXPECT_EQ(host().cursor_row(), 23);
    EXPECT_EQ(host().cursor_column(), 0);
    EXPECT_EQ(win_table().stack_count, 0);
    EXPECT_TRUE(win_is_open(hidden)); // never shown, so not listed
    EXPECT_EQ(win_table().open_count, 1);
}

TEST_F(StackTest, ShutdownWithoutCloseOnlyParksTheCursor) {
    std::vector<uint8_t> before = display();
    win_shutdown(0);
    EXPECT_EQ(display(), before);
    EXPECT_EQ(win_table().open_count, 3);
    EXPECT_EQ(host().cursor_row(), 23);
}

TEST_F(WindowTest, FramesUseTheirCharacterSets) {
    for (int16_t style = 0; style < 3; ++style) {
        // The style is shifted into bit 5 and up. The shift and the or give an int, hence the cast
        // back to the 16-bit flags.
        WindowHandle h = win_open(2, 2, 6, 12, nullptr,
                                  static_cast<int16_t>(FRAMED_VISIBLE | (style << 5)), 0, 0);
        const uint8_t* set = FRAME_SETS[style];
        EXPECT_EQ(host().char_at(2, 2), set[FRAME_TOP_LEFT]);
        EXPECT_EQ(host().char_at(2, 12), set[FRAME_TOP_RIGHT]);
        EXPECT_EQ(host().char_at(6, 2), set[FRAME_BOTTOM_LEFT]);
        EXPECT_EQ(host().char_at(6, 12), set[FRAME_BOTTOM_RIGHT]);
        // Column 7 is the middle of the edge. With no title given, nothing covers the line there.
        EXPECT_EQ(host().char_at(2, 7), set[FRAME_HORIZONTAL]);
        EXPECT_EQ(host().char_at(6, 7), set[FRAME_HORIZONTAL]);
        EXPECT_EQ(host().char_at(4, 2), set[FRAME_VERTICAL]);
        EXPECT_EQ(host().char_at(4, 12), set[FRAME_VERTICAL]);
        EXPECT_EQ(host().attribute_at(4, 12), win_record(h)->frame_attr);
        EXPECT_EQ(host().char_at(4, 7), ' ');
        win_close(h);
    }
    // The loop above compares raw character bytes; this compares the finished picture as UTF-8,
    // for set 2.
    const std::vector<std::string> expected = {"", "", "  ╒═════════╕", "  │         │",
                                               "  ╘═════════╛"};
    win_open(2, 2, 4, 12, nullptr, FRAMED_VISIBLE | (2 << 5), 0, 0);
    std::vector<std::string> lines = trimmed_lines();
    lines.resize(5);
    EXPECT_EQ(lines, expected);
}

TEST_F(WindowTest, TitlesAreCentredAndCut) {
    // The room for a title is right - left - 1 cells. For edges 0 and 79 that is 78, so "ABCDE"
    // starts at 1 + (78 - 5) / 2 = 37, the odd cell going to the right. start is a screen column,
    // not an offset in the window.
    struct Case {
        int16_t left, right;
        const char* title;
        int16_t start;
        const char* shown;
    } cases[] = {
        {0, 79, "ABCDE", 37, "ABCDE"},
        {10, 20, "ABCD", 13, "ABCD"},                // (9 - 4) / 2 = 2 past left + 1
        {10, 20, "ABCDEFGHIJKLMN", 11, "ABCDEFGHI"}, // cut to right - left - 1
        {10, 12, "XYZ", 11, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WindowHandle h = win_open(3, c.left, 6, c.right, c.title, FRAMED_VISIBLE, 0, 0);
        ASSERT_GT(h, 0);
        int n = static_cast<int>(std::strlen(c.shown));
        EXPECT_EQ(text_at(3, c.start, n), c.shown);
        EXPECT_EQ(host().char_at(3, c.start - 1), c.start - 1 == c.left ? 0xC9 : 0xCD);
        EXPECT_EQ(host().char_at(3, c.start + n), c.start + n == c.right ? 0xBB : 0xCD);
        EXPECT_EQ(host().attribute_at(3, c.start), win_record(h)->title_attr);
        win_close(h);
    }
}

TEST_F(WindowTest, TitleIsTheWindowsOwnCopy) {
    char title[] = "Before";
    WindowHandle h = win_open(3, 10, 6, 30, title, FRAMED_VISIBLE, 0, 0);
    // The new text has the same length as the old, so it fits the array and would appear in the
    // same cells if the window had kept the caller's pointer.
    std::strcpy(title, "After!");
    win_draw_frame(h, -1);
    win_flush(h);
    // The width is 19, so six letters start at 11 + (19 - 6) / 2 = 17.
    EXPECT_EQ(text_at(3, 17, 6), "Before");
    WindowHandle untitled = win_open(8, 10, 12, 30, "", FRAMED_VISIBLE, 0, 0);
    EXPECT_EQ(win_record(untitled)->title, nullptr);
}

TEST_F(WindowTest, PositionMarksShowWhereTheViewLies) {
    // Text area 10 rows x 20 columns over a 30 x 60 buffer: e = 20 rows, 40 cols.
    const int16_t top = 2, left = 5, bottom = 13, right = 26;
    WindowHandle h = win_open(top, left, bottom, right, nullptr,
                              FRAMED_VISIBLE | (1 << 5) | WF_POSITION_MARKS, 30, 60);
    // Finds the cross 0xC5 on the left edge and returns its row counted from 1 just below the
    // corner, or -1 if there is none. hmark does the same along the bottom edge.
    auto vmark = [&] {
        for (int r = top + 1; r < bottom; ++r)
            if (host().char_at(r, left) == 0xC5) return r - top;
        return -1;
    };
    auto hmark = [&] {
        for (int c = left + 1; c < right; ++c)
            if (host().char_at(bottom, c) == 0xC5) return c - left;
        return -1;
    };
    // The mark's place is the scroll position as a percentage of e, applied to the edge length:
    // row 10 of 20 is 50, and 50 x 10 / 100 = 5. A result of 0 is lifted to 1, and an unfinished
    // start moves it on to 2. Column 20 lies just one past the view, yet the view moves by 8
    // columns.
    struct Case {
        int16_t row, col;
        int vmark, hmark;
    } cases[] = {
        {0, 0, 1, 1},     // at the start the marks sit next to the corners
        {10, 0, 2, 1},    // scroll row 1: p = 0 -> 1 -> 2, off the start
        {19, 0, 5, 1},    // scroll row 10: (50 * 10) / 100 = 5
        {29, 0, 10, 1},   // scroll row 20 = e: last row
        {29, 20, 10, 4},  // scroll col 8: (20 * 20) / 100 = 4
        {29, 59, 10, 20}, // scroll col 40 = e
    };
    // The same window serves all cases, so the view carries over from one to the next; they are
    // ordered to scroll forward.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // Moving the cursor scrolls the view; the frame has to be drawn again and flushed before
        // the mark on the display can follow.
        win_set_cursor(h, c.row, c.col);
        win_draw_frame(h, -1);
        win_flush(h);
        EXPECT_EQ(vmark(), c.vmark);
        EXPECT_EQ(hmark(), c.hmark);
    }
    // No marks where the buffer fits the text area.
    WindowHandle plain =
        win_open(15, 40, 20, 60, nullptr, FRAMED_VISIBLE | (1 << 5) | WF_POSITION_MARKS, 0, 0);
    for (int r = 16; r < 20; ++r)
        EXPECT_EQ(host().char_at(r, 40), 0xB3);
    for (int c = 41; c < 60; ++c)
        EXPECT_EQ(host().char_at(20, c), 0xC4);
    win_close(plain);
}

TEST_F(WindowTest, BorderFlushAndOutlineStayOnTheScreen) {
    paint_pattern();
    win_open(0, 0, 24, 79, nullptr, WF_VISIBLE, 0, 0); // makes screen_image == display
    // A negative top or left and reversed edges are refused, whereas a bottom or right beyond the
    // screen is merely cut.
    for (auto r : {std::array<int16_t, 4>{-1, 0, 5, 5}, {0, -1, 5, 5}, {5, 0, 4, 5}, {0, 5, 5, 4}})
        EXPECT_EQ(win_flush_border(r[0], r[1], r[2], r[3]), -1);
    EXPECT_EQ(win_flush_border(20, 70, 40, 200), 0); // clipped, not refused

    std::vector<uint8_t> before = display();
    // All four sides of this outline lie off the screen, so nothing may be drawn. The last
    // comparison proves it, since the flush repairs just the cells of the second outline.
    win_draw_outline(-3, -3, 30, 100, 0x4E); // only the parts on the screen
    win_draw_outline(2, 4, 6, 30, 0x4E);
    EXPECT_EQ(host().char_at(2, 4), 0xDA);
    EXPECT_EQ(host().char_at(2, 30), 0xBF);
    EXPECT_EQ(host().char_at(6, 4), 0xC0);
    EXPECT_EQ(host().char_at(6, 30), 0xD9);
    EXPECT_EQ(host().char_at(4, 4), 0xB3);
    EXPECT_EQ(host().char_at(2, 17), 0xC4);
    EXPECT_EQ(host().attribute_at(4, 30), 0x4E);
    EXPECT_NE(host().char_at(4, 17), 0xC4);                         // inside stays
    EXPECT_EQ(image()[(4 * 80 + 4) * 2], before[(4 * 80 + 4) * 2]); // screen_image untouched
    // The outline went to the display alone, so copying the border cells back from screen_image
    // removes it.
    win_flush_border(2, 4, 6, 30);
    EXPECT_EQ(display(), before);
}

} // namespace
} // namespace mk52
