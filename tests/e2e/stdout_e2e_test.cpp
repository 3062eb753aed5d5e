#include "tests/e2e/e2e_support.h"

#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace mk52 {
namespace {

// 999, F 10^x: the power overflows and the maths handler writes its line.
const std::string OVERFLOW_KEYS = "999F0";
const std::string OVERFLOW_LINE = "Переполнение при выполнении функции: pow:";

TEST_F(Mk52Terminal, StandardOutputElsewhereGetsTheMathsLinesUntouched) {
    PtyOptions options;
    options.stdout_path = dir.path + "/out.txt";
    start(options);
    term.send(OVERFLOW_KEYS);
    ASSERT_TRUE(wait_display("0")) << display(); // an overflowed result is 0
    term.settle(200, 2000);
    EXPECT_EQ(term.screen().find("Переполнение"), std::string::npos);
    EXPECT_NE(term.row(0).find("ЭМУЛЯТОР МИКРОКАЛЬКУЛЯТОРА  МК 52"), std::string::npos);
    term.send(ESC_KEY);
    ASSERT_NE(term.wait_exit(KEY_TIMEOUT_MS), -1);
    std::ifstream in(options.stdout_path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\a" + OVERFLOW_LINE + "\n");
}

TEST_F(Mk52Terminal, StandardOutputOnTheTerminalShowsBelowTheFaceAndAfterExit) {
    PtyOptions options;
    options.rows = 30;
    start(options);
    term.send(OVERFLOW_KEYS);
    ASSERT_TRUE(term.wait_for([&] { return text_at(25, 0, 79) == OVERFLOW_LINE; }, KEY_TIMEOUT_MS))
        << term.screen();
    // The face is whole: nothing was written over it.
    EXPECT_NE(term.row(0).find("ЭМУЛЯТОР МИКРОКАЛЬКУЛЯТОРА  МК 52"), std::string::npos);
    EXPECT_EQ(term.cell(24, 79).text, "┘");
    EXPECT_EQ(term.screen().find("Переполнение"), term.screen().rfind("Переполнение"));
    term.send(ESC_KEY);
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // Back on the shell's screen the line is there to read.
    EXPECT_FALSE(term.alternate_screen());
    EXPECT_NE(term.screen().find(OVERFLOW_LINE), std::string::npos) << term.screen();
}

} // namespace
} // namespace mk52
