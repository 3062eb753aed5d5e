// The two programs' command lines as a shell runs them: mk52 with a program
// file, help, version and wrong usage; mk52-prog's streams and statuses.
#include "tests/e2e/e2e_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace mk52 {
namespace {

// x² + p·x + q = 0 with p in R1, q in R2 (the README's example).
const std::string QUADRATIC_FILE = std::string("\x00MK52\x01", 6) +
                                   "\x61\x02\x13\x0B\x43\x22\x62\x11\x59\x14\x21"
                                   "\x44\x63\x10\x45\x63\x64\x11\x46\x65\x50" +
                                   std::string(256 - 21, '\0');

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Mk52Terminal, AProgramFileOnTheCommandLineIsInProgramMemory) {
    std::ofstream(dir.path + "/quad.mkc", std::ios::binary) << QUADRATIC_FILE;
    PtyOptions options;
    options.arguments = {"quad.mkc"}; // another letter case than .MKC, as F4 finds it
    start(options);
    // −5 into R1, 6 into R2, С/П: the roots 3 and 2 in X and Y.
    term.send("5\\M16M2G");
    ASSERT_TRUE(wait_display("3")) << term.screen();
    term.send("\t");
    ASSERT_TRUE(wait_display("2")) << term.screen();
    term.send(ESC_KEY);
    const int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Ends without touching the terminal: only the text, no control sequence.
struct Refusal {
    std::vector<std::string> arguments;
    int status;
    std::string first_line; // on standard error (the terminal)
};

TEST_F(Mk52Terminal, WhatCannotStartIsToldBeforeTheScreenIsTouched) {
    std::ofstream(dir.path + "/TEXT.MKC") << "not a program";
    std::filesystem::create_directory(dir.path + "/DIR.MKC");
    const Refusal refusals[] = {
        {{"NONE.MKC"},
         1,
         "mk52: NONE.MKC: no such file (a load reads NAME.MKC, in any letter case)"},
        // Named as F4 would look for it.
        {{"none"}, 1, "mk52: NONE.MKC: no such file (a load reads NAME.MKC, in any letter case)"},
        {{"text"}, 1, "mk52: TEXT.MKC: not a program file (no program file header)"},
        {{"DIR.MKC"}, 1, "mk52: DIR.MKC: not a regular file"},
        {{"--bogus"}, 64, "mk52: unknown option --bogus"},
        {{"A.MKC", "B.MKC"}, 64, "mk52: one program file only"},
        {{"--help", "A.MKC"}, 64, "mk52: --help stands alone"},
    };
    for (const Refusal& r : refusals) {
        PtySession session;
        PtyOptions options;
        options.arguments = r.arguments;
        options.stdout_path = dir.path + "/out.txt";
        ASSERT_TRUE(session.start(MK52_PROGRAM, in_test_setting(options)));
        const int status = session.wait_exit(STARTUP_TIMEOUT_MS);
        ASSERT_TRUE(WIFEXITED(status)) << r.first_line;
        EXPECT_EQ(WEXITSTATUS(status), r.status) << r.first_line;
        session.pump(50);
        const std::string shown = session.output();
        EXPECT_EQ(shown.substr(0, shown.find('\r')), r.first_line);
        EXPECT_EQ(shown.find('\033'), std::string::npos) << r.first_line;
        if (r.status == 64) {
            EXPECT_NE(shown.find("usage: mk52 [FILE.MKC]"), std::string::npos);
        }
        EXPECT_EQ(file_text(options.stdout_path), "") << r.first_line;
    }
}

TEST_F(Mk52Terminal, HelpAndVersionGoToStandardOutput) {
    for (const char* option : {"--help", "--version"}) {
        PtySession session;
        PtyOptions options;
        options.arguments = {option};
        options.stdout_path = dir.path + "/out.txt";
        ASSERT_TRUE(session.start(MK52_PROGRAM, in_test_setting(options)));
        const int status = session.wait_exit(STARTUP_TIMEOUT_MS);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        session.pump(50);
        EXPECT_EQ(session.output(), "") << option; // nothing on the terminal
        const std::string out = file_text(options.stdout_path);
        if (std::string(option) == "--help") {
            EXPECT_EQ(out.rfind("usage: mk52 [FILE.MKC]\n", 0), 0u) << out;
            EXPECT_NE(out.find("F3 saves the program"), std::string::npos);
            EXPECT_NE(out.find("README"), std::string::npos);
        } else {
            EXPECT_EQ(out.rfind("mk52 ", 0), 0u) << out;
        }
    }
}

// The maths routines' lines go to standard error, so the results on
// standard output stay what a script reads.
TEST(Mk52Prog, ResultsOnStandardOutputMessagesOnStandardError) {
    TempDirectory dir;
    // 999 F 10^x: the power overflows, the handler writes its line, X is 0.
    std::ofstream(dir.path + "/P.MKC", std::ios::binary)
        << std::string("\x00MK52\x01", 6) + "\x09\x09\x09\x15\x50" + std::string(251, '\0');
    const std::string command =
        "cd '" + dir.path + "' && '" MK52_PROG_PROGRAM "' run --json P.MKC > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(file_text(dir.path + "/out.txt"),
              R"({"x":0,"y":0,"z":0,"t":0,"x1":0,"regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
              R"("display":"0","pc":5,"end":"stop","error":null,"steps":5})"
              "\n");
    EXPECT_EQ(file_text(dir.path + "/err.txt"), "\aПереполнение при выполнении функции: pow:\n");

    const int usage = std::system(("'" MK52_PROG_PROGRAM "' list > /dev/null 2>&1"));
    ASSERT_TRUE(WIFEXITED(usage));
    EXPECT_EQ(WEXITSTATUS(usage), 64);
}

} // namespace
} // namespace mk52
