// Typing and pasting as a person does: keys act at once whatever comes
// after them, a paste is taken whole and fast, an Esc typed during a long
// paste overtakes it, and a Russian keyboard layout types calculator keys.
#include "tests/e2e/e2e_support.h"

#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace mk52 {
namespace {

const std::string PASTE_START = "\033[200~";
const std::string PASTE_END = "\033[201~";
// 999, F 10^x: the power overflows and the maths handler writes its line.
const std::string OVERFLOW_KEYS = "C999F0";
const std::string OVERFLOW_LINE = "Переполнение при выполнении функции: pow:";

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The terminal is asked for bracketed paste, a paste in its marks is taken
// as the keys it holds, and the mode is switched off again at exit.
TEST_F(Mk52Terminal, APasteInItsMarksIsTakenAsItsKeys) {
    PtyOptions options;
    options.stdout_path = dir.path + "/out.txt";
    start(options);
    EXPECT_NE(term.output().find("\033[?2004h"), std::string::npos);
    term.send(PASTE_START + "2S3+" + PASTE_END);
    ASSERT_TRUE(wait_display("5")) << display();
    term.send(PASTE_START + OVERFLOW_KEYS + PASTE_END);
    ASSERT_TRUE(wait_display("0")) << display();
    const std::size_t before_exit = term.output().size();
    term.send(ESC_KEY);
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(term.output().find("\033[?2004l", before_exit), std::string::npos);
    EXPECT_EQ(file_text(options.stdout_path), "\a" + OVERFLOW_LINE + "\n");
}

// An Esc typed while a long paste is still being taken quits at once: the
// rest of the paste, which ends with keys that would write a line to
// standard output, is never acted on.
TEST_F(Mk52Terminal, AnEscTypedDuringAPasteOvertakesIt) {
    PtyOptions options;
    options.stdout_path = dir.path + "/out.txt";
    start(options);
    term.send(PASTE_START + std::string(100000, '0') + OVERFLOW_KEYS + PASTE_END + ESC_KEY);
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(file_text(options.stdout_path), "");
}

// With a Russian layout the terminal sends Cyrillic letters: each is taken
// as the key in its place, so ы is В↑ and с is Cx.
TEST_F(Mk52Terminal, ARussianLayoutTypesCalculatorKeys) {
    start();
    term.send("2ы3+");
    ASSERT_TRUE(wait_display("5")) << display();
    term.send("с");
    ASSERT_TRUE(wait_display("0")) << display();
    EXPECT_EQ(text_at(3, 3, 3), "C"); // the key echo shows the key taken
}

} // namespace
} // namespace mk52
