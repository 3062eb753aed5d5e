#include "window_fixture.h"

#include <string>
#include <utility>

namespace mk52 {
namespace {

// The front panel's face window: (7, 1)-(21, 77) without frame, 15 x 77.
class FaceWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        face = win_open(7, 1, 21, 77, nullptr, WF_VISIBLE | WF_CURSOR, 0, 0);
        ASSERT_GT(face, 0);
    }
    const Window& w() const { return *win_record(face); }
    WindowHandle face = 0;
};

TEST_F(FaceWindow, CursorWraps) {
    struct Case {
        int16_t row, col, want_row, want_col;
    } cases[] = {
        {24, 29, 9, 29}, {28, 0, 13, 0}, {3, 80, 4, 3},  {14, 77, 0, 0},
        {0, -1, 14, 76}, {-1, 5, 14, 5}, {5, -1, 4, 76}, {14, 76, 14, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        win_goto(c.row, c.col);
        EXPECT_EQ(w().cursor_row, c.want_row);
        EXPECT_EQ(w().cursor_col, c.want_col);
        EXPECT_EQ(host().cursor_row(), 7 + c.want_row);
        EXPECT_EQ(host().cursor_column(), 1 + c.want_col);
        EXPECT_EQ(output_state().screen_row, c.row); // win_goto keeps what it was given
    }
    // Far below -1 (no caller does it) still ends inside the buffer.
    win_goto(-100, -1000);
    EXPECT_GE(w().cursor_row, 0);
    EXPECT_LT(w().cursor_row, 15);
    EXPECT_GE(w().cursor_col, 0);
    EXPECT_LT(w().cursor_col, 77);
    EXPECT_EQ(win_set_cursor(face + 1, 0, 0), -1);
}

TEST_F(FaceWindow, LastCellWrapsToTheTopLeftWithoutScrolling) {
    win_print(0, 0, "top");
    win_goto(14, 76);
    win_putc('Z', 0x1E);
    EXPECT_EQ(w().cursor_row, 0);
    EXPECT_EQ(w().cursor_col, 0);
    EXPECT_EQ(output_state().screen_row, 0);
    EXPECT_EQ(output_state().screen_col, 0);
    EXPECT_EQ(host().char_at(21, 77), 'Z');
    EXPECT_EQ(host().attribute_at(21, 77), 0x1E);
    EXPECT_EQ(text_at(7, 1, 3), "top");
    EXPECT_EQ(host().cursor_row(), 7);
    EXPECT_EQ(host().cursor_column(), 1);
}

TEST_F(FaceWindow, ControlBytesAreGlyphs) {
    win_print(2, 0, "a\nb\rc\td\be");
    EXPECT_EQ(text_at(9, 1, 9), "a◙b♪c○d◘e");
    EXPECT_EQ(w().cursor_row, 2);
    EXPECT_EQ(w().cursor_col, 9);
    EXPECT_EQ(output_state().cursor_follow, 1);
}

TEST_F(FaceWindow, PrintUsesTextAttributeUnlessGiven) {
    win_print(1, 2, "ab");
    win_print_attr(1, 4, "cd", 0x4F);
    win_print_attr(1, 6, "ef", -1);
    EXPECT_EQ(host().attribute_at(8, 3), w().text_attr);
    EXPECT_EQ(host().attribute_at(8, 5), 0x4F);
    EXPECT_EQ(host().attribute_at(8, 7), w().text_attr);
    win_puts("gh"); // at the cursor
    EXPECT_EQ(text_at(8, 3, 8), "abcdefgh");
}

TEST_F(FaceWindow, CoveredOutputAppearsWhenTheCoverCloses) {
    WindowHandle cover = win_open(5, 0, 12, 40, "cover", WF_FRAMED | WF_VISIBLE, 0, 0);
    std::vector<uint8_t> before = display();
    win_print_in(face, 1, 2, "hidden text"); // under the cover
    win_print_in(face, 1, 45, "shown");      // beside it
    EXPECT_EQ(text_at(8, 46, 5), "shown");
    std::vector<uint8_t> now = display();
    for (int c = 0; c <= 40; ++c)
        EXPECT_EQ(now[(8 * 80 + c) * 2], before[(8 * 80 + c) * 2]);
    // The active window's cursor stays where it was; the hardware cursor is
    // hidden because the cover has no WF_CURSOR.
    EXPECT_EQ(win_table().active_window, cover);
    EXPECT_FALSE(host().cursor_visible());
    win_close(cover);
    EXPECT_EQ(text_at(8, 3, 11), "hidden text");
    EXPECT_EQ(display(), image());
}

TEST_F(FaceWindow, ClearFillsWithFillCharacterAndHomes) {
    win_close(face);
    face = win_open_ex(0, 0, 2, 79, nullptr, WF_VISIBLE, 0, 0, 4, 176);
    win_print(1, 10, "text");
    win_clear(face, -1);
    EXPECT_EQ(host().char_at(1, 10), 176);
    EXPECT_EQ(host().attribute_at(1, 10), COLOUR_SCHEMES[4].fill);
    EXPECT_EQ(text_at(2, 79, 1), "░");
    EXPECT_EQ(w().cursor_row, 0);
    EXPECT_EQ(w().cursor_col, 0);
    win_clear(face, 0x70);
    EXPECT_EQ(host().attribute_at(0, 0), 0x70);
}

TEST_F(FaceWindow, PaintAttrRecoloursARunInsideTheTextArea) {
    win_print(3, 70, "abcdefg");
    win_goto(3, 72);
    EXPECT_EQ(win_paint_attr(face, 0x4E, 10), 0); // runs on into row 4 of the buffer
    // Characters stay; attributes change from column 72 up to the text area's edge.
    EXPECT_EQ(text_at(10, 71, 7), "abcdefg");
    EXPECT_EQ(host().attribute_at(10, 72), w().text_attr);
    for (int c = 73; c <= 77; ++c)
        EXPECT_EQ(host().attribute_at(10, c), 0x4E);
    // The run reached the next buffer row (not yet redrawn there, but in the buffer).
    EXPECT_EQ(w().buffer[(4 * 77 + 4) * 2 + 1], 0x4E);
    EXPECT_EQ(w().buffer[(4 * 77 + 5) * 2 + 1], COLOUR_SCHEMES[face % 10].fill);
    EXPECT_EQ(w().cursor_col, 72);
    // At the end of the buffer the run stops.
    win_goto(14, 75);
    EXPECT_EQ(win_paint_attr(face, 0x2F, 1000), 0);
    EXPECT_EQ(host().attribute_at(21, 77), 0x2F);
    EXPECT_EQ(win_paint_attr(face + 1, 0x2F, 3), -1);
}

TEST_F(WindowTest, OutputWithNoWindowGoesStraightToTheDisplay) {
    win_goto(24, 79);
    EXPECT_EQ(host().cursor_row(), 24);
    win_putc('Q', 0x5A);
    EXPECT_EQ(host().char_at(24, 79), 'Q');
    EXPECT_EQ(host().attribute_at(24, 79), 0x5A);
    EXPECT_EQ(output_state().screen_row, 0);
    EXPECT_EQ(output_state().screen_col, 0);
    EXPECT_EQ(host().cursor_row(), 0);
    EXPECT_EQ(win_table().screen_image[(24 * 80 + 79) * 2], 0); // not composed
    win_print(3, 78, "xyz");
    EXPECT_EQ(text_at(3, 78, 2), "xy");
    EXPECT_EQ(text_at(4, 0, 1), "z");
    EXPECT_EQ(host().attribute_at(4, 0), 7);
    // Off the screen, where the parked cursor stands among others, nothing is
    // written anywhere and the cursor stays.
    const std::string before = host().screen_text();
    for (auto [row, col] : {std::pair{25, 81}, {40, -3}, {-1, 0}, {0, 80}}) {
        win_goto(static_cast<int16_t>(row), static_cast<int16_t>(col));
        win_putc('W', 7);
        EXPECT_EQ(host().screen_text(), before) << row << "," << col;
        EXPECT_EQ(output_state().screen_row, row);
        EXPECT_EQ(output_state().screen_col, col);
    }
    EXPECT_EQ(win_putc_in(1, 'x', 7), -1);
}

TEST_F(WindowTest, PrintIntoAnotherWindowKeepsTheActiveCursor) {
    WindowHandle a = win_open(2, 2, 8, 30, nullptr, WF_FRAMED | WF_VISIBLE | WF_CURSOR, 0, 0);
    WindowHandle b = win_open(12, 2, 18, 30, nullptr, WF_FRAMED | WF_VISIBLE | WF_CURSOR, 0, 0);
    win_goto(2, 5);
    win_print_in(a, 0, 0, "into a");
    EXPECT_EQ(text_at(3, 3, 6), "into a");
    EXPECT_EQ(host().attribute_at(3, 3), win_record(a)->text_attr);
    EXPECT_EQ(win_table().active_window, b);
    EXPECT_EQ(host().cursor_row(), 12 + 1 + 2);
    EXPECT_EQ(host().cursor_column(), 2 + 1 + 5);
    EXPECT_EQ(win_record(a)->cursor_col, 6);
}

TEST_F(WindowTest, ViewScrollsToKeepTheCursorInALargerBuffer) {
    // Text area 3 rows x 10 columns over a 6 x 40 buffer.
    WindowHandle h = win_open(0, 0, 4, 11, nullptr, WF_FRAMED | WF_VISIBLE | WF_CURSOR, 6, 40);
    win_print(0, 0, "abcdefghij"); // cursor to column 10: scroll by the step of 8
    const Window& w = *win_record(h);
    EXPECT_EQ(w.scroll_col, 8);
    EXPECT_EQ(text_at(1, 1, 10), "ij        ");
    EXPECT_EQ(host().cursor_column(), 1 + 10 - 8);
    win_goto(5, 0); // below the view: the bottom row comes into view
    EXPECT_EQ(w.scroll_row, 3);
    EXPECT_EQ(w.scroll_col, 0);
    EXPECT_EQ(host().cursor_row(), 1 + 2);
    win_goto(0, 39); // last column: the composition limits the offset to cols - w
    EXPECT_EQ(w.scroll_row, 0);
    EXPECT_EQ(w.scroll_col, 30);
    EXPECT_EQ(host().cursor_column(), 1 + 9);
    win_goto(0, 12); // back left: column - step
    EXPECT_EQ(w.scroll_col, 4);
    EXPECT_EQ(image(), display());
}

TEST(BlankString, WritesLengthMinusOneBlanks) {
    char buf[40];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(blank_string(buf, 30), 30);
    EXPECT_EQ(std::string(buf), std::string(29, ' '));
    EXPECT_EQ(buf[30], 'x');
    EXPECT_EQ(blank_string(buf, 1), 1);
    EXPECT_EQ(buf[0], '\0');
    buf[0] = 'x';
    EXPECT_EQ(blank_string(buf, 0), 0); // no room even for the NUL: nothing written
    EXPECT_EQ(buf[0], 'x');
}

} // namespace
} // namespace mk52
