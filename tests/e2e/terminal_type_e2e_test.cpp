// Terminals mk52 cannot draw on are refused before anything is sent to them.
#include "tests/e2e/e2e_support.h"

#include <sys/wait.h>
#include <termios.h>

namespace mk52 {
namespace {

// Runs mk52 once for each TERM value in the list at the end and checks that it exits with status
// 1, having written one explanatory line and left the terminal modes alone. The test reads the
// name and the reason through GetParam, and both go into the expected text.
struct RefusedCase {
    const char* term_type;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << "TERM=" << c.term_type;
}

class Mk52TerminalRefused : public Mk52Terminal,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Mk52TerminalRefused, OneLineOnStandardErrorStatusOneTerminalUntouched) {
    const RefusedCase& c = GetParam();
    ASSERT_TRUE(term.start(MK52_PROGRAM, in_test_setting({}, "", c.term_type)));
    int status = term.wait_exit(STARTUP_TIMEOUT_MS);
    ASSERT_NE(status, -1) << "still running:\n" << term.screen();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    term.settle(100, 1000);
    // The whole output is compared, so even one escape sequence sent before or after the line
    // would fail the test. The line ends in \r\n because the terminal's output processing puts a
    // carriage return before the newline.
    const std::string expected = std::string("mk52: cannot use this terminal (TERM=") +
                                 c.term_type + "): " + c.reason + "\r\n";
    EXPECT_EQ(term.output(), expected);
    // The line discipline as the shell left it.
    termios t = term.modes();
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_iflag & ICRNL);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Mk52TerminalRefused,
                         ::testing::Values(RefusedCase{"dumb", "it cannot move the cursor"},
                                           RefusedCase{"no-such-terminal",
                                                       "its type is not known"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             std::string name = info.param.term_type;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so no-such-terminal becomes no_such_terminal.
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

} // namespace
} // namespace mk52
