// The smallest terminals the face is shown in, and what happens to input
// while a smaller one shows the size notice instead.
#include "tests/e2e/e2e_support.h"

#include <sys/wait.h>

namespace mk52 {
namespace {

bool notice_up(const PtySession& term) {
    return term.screen().find("Please make the window larger.") != std::string::npos;
}

TEST_F(Mk52Terminal, EightyByTwentyFourShowsTheFaceWithoutItsLastRow) {
    PtyOptions options;
    options.rows = 24;
    start(options);
    EXPECT_FALSE(notice_up(term)) << term.screen();
    // Row 23 is the title frame's shadow; its bottom line is what is lost.
    EXPECT_EQ(text_at(23, 0, 1), "│░");
    EXPECT_EQ(term.cell(23, 79).text, "│");
    EXPECT_EQ(term.row(23).find("└"), std::string::npos);
    term.send("12S3+");
    EXPECT_TRUE(wait_display("15")) << display();
    term.send(mouse_click(49, 10)); // the 7 key
    EXPECT_TRUE(wait_display("7")) << display();
    // The face is whole again once the terminal has its 25th row.
    term.resize(25, 80);
    EXPECT_TRUE(term.wait_for([&] { return term.cell(24, 79).text == "┘"; }, KEY_TIMEOUT_MS))
        << term.screen();
}

struct SmallSize {
    int rows, columns;
};
void PrintTo(const SmallSize& s, std::ostream* os) {
    *os << s.columns << " x " << s.rows;
}

class Mk52TerminalTooSmall : public Mk52Terminal,
                             public ::testing::WithParamInterface<SmallSize> {};

// Keys and clicks typed while the notice hides the face are thrown away,
// each batch with the bell; Esc still quits.
TEST_P(Mk52TerminalTooSmall, KeysAreRefusedWithTheBellAndEscQuits) {
    start();
    term.send("4");
    ASSERT_TRUE(wait_display("4"));
    term.resize(GetParam().rows, GetParam().columns);
    ASSERT_TRUE(term.wait_for([&] { return notice_up(term); }, KEY_TIMEOUT_MS)) << term.screen();
    const int bells = term.bells();
    term.send("5");
    ASSERT_TRUE(term.wait_for([&] { return term.bells() == bells + 1; }, KEY_TIMEOUT_MS));
    term.send(F3_KEY); // the save dialog would open unseen
    ASSERT_TRUE(term.wait_for([&] { return term.bells() == bells + 2; }, KEY_TIMEOUT_MS));
    // A click rings no bell: the key after it does, once the click before
    // it has been read (and thrown away), before the terminal grows again.
    term.send(mouse_click(49, 10)); // where the 7 key was
    term.send("5");
    ASSERT_TRUE(term.wait_for([&] { return term.bells() == bells + 3; }, KEY_TIMEOUT_MS));
    term.resize(25, 80);
    ASSERT_TRUE(term.wait_for([&] { return face_complete("4"); }, KEY_TIMEOUT_MS)) << term.screen();
    EXPECT_EQ(term.screen().find("Имя файла"), std::string::npos);
    term.send("6"); // number entry goes on: nothing came in between
    EXPECT_TRUE(wait_display("46")) << display();

    term.resize(GetParam().rows, GetParam().columns);
    ASSERT_TRUE(term.wait_for([&] { return notice_up(term); }, KEY_TIMEOUT_MS)) << term.screen();
    term.send(ESC_KEY);
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(term.alternate_screen());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Mk52TerminalTooSmall,
                         ::testing::Values(SmallSize{23, 80}, SmallSize{24, 79}),
                         [](const ::testing::TestParamInfo<SmallSize>& info) {
                             return std::to_string(info.param.columns) + "x" +
                                    std::to_string(info.param.rows);
                         });

} // namespace
} // namespace mk52
