// mk52 --keys as a shell runs it, without a terminal: standard input and
// output are pipes or files. What it prints, its statuses and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace mk52 {
namespace {

struct Ran {
    std::string out, err;
    int status = -1;
};

struct KeysCommand : testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/mk52_keys_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs mk52 with the arguments (shell words) in the test's directory,
    // after the shell commands in before.
    Ran run(const std::string& arguments, const std::string& input = "",
            const std::string& before = "true") {
        std::ofstream(dir + "/in.txt") << input;
        const std::string shell = "cd '" + dir + "' && " + before + " && '" + MK52_PROGRAM + "' " +
                                  arguments + " <in.txt 2>err.txt";
        Ran r;
        FILE* out = popen(shell.c_str(), "r");
        if (out == nullptr) return r;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
            r.out.append(buffer, n);
        const int status = pclose(out);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(dir + "/err.txt");
        std::getline(err, r.err, '\0');
        return r;
    }
};

TEST_F(KeysCommand, StatusesAndMessages) {
    std::filesystem::create_directory(dir + "/DIR");
    const struct {
        const char* arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"--keys '2 S 3 + ; F *'", 0, " 5\n 25\n", ""},
        {"--keys-file - ", 0, " 5\n 25\n", ""}, // the keys on standard input
        {"--keys '2 ★'", 64, "", "mk52: --keys: \"★\" is not a key\n"},
        {"--keys 'F3'", 64, "", "mk52: --keys: F3 needs a file name after it\n"},
        {"--keys-file none.txt", 66, "", "mk52: none.txt: cannot be read\n"},
        {"--keys-file DIR", 66, "", "mk52: DIR: a directory\n"},
        {"none --keys 1", 1, "",
         "mk52: NONE.MKC: no such file (a load reads NAME.MKC, in any letter case)\n"},
        {"--keys '1 ; S 2 Esc'", 0, " 1\n 2\n", ""}, // the face as Esc found it
        {"--keys '1 ; S 2 Esc 3 ; 4'", 1, " 1\n 2\n",
         "mk52: --keys: Esc switched the calculator off before the last key\n"},
        // БП 00 in a loop: stopped as С/П stops it.
        {"--keys 'F E L 0 0 F \\ B G ; 5'", 2, " 0\n 5\n",
         "mk52: --keys: a run that did not stop was stopped with С/П after about 500000000 "
         "steps\n"},
        {"--keys 2 >/dev/full", 74, "", "mk52: standard output: No space left on device\n"},
        // The maths routines' line goes to standard error, apart from the display.
        {"--keys '1 E 9 9 F 0'", 0, " 0\n", nullptr},
    };
    for (const auto& c : cases) {
        const Ran r = run(c.arguments, "2 S 3 + ; # the rest is a comment\nF *\n");
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_EQ(r.out, c.out) << c.arguments;
        if (c.err != nullptr)
            EXPECT_EQ(r.err, c.err) << c.arguments;
        else
            EXPECT_NE(r.err, "") << c.arguments;
    }
}

// A file size limit fails a write as a full disk does (the calculator says
// so and goes on), as it does in the terminal: it does not end the program.
TEST_F(KeysCommand, AFileSizeLimitFailsTheWriteOnly) {
    const Ran r = run("--keys '1 ; F3 X' --screen", "", "ulimit -f 0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Нет места на диске: X.MKC"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/X.MKC"));
}

// --screen: 25 lines of 80 cells a part, an empty line between; the display
// row shows what --keys prints alone.
TEST_F(KeysCommand, ScreenAfterEachPart) {
    const Ran r = run("--keys '2 ; S 3' --screen");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 51u) << r.out;
    EXPECT_EQ(lines[25], "");
    EXPECT_EQ(lines[0].rfind("┌", 0), 0u);
    EXPECT_EQ(lines[11].rfind("│║│  2    ", 0), 0u) << lines[11];
    EXPECT_EQ(lines[26 + 11].rfind("│║│  3    ", 0), 0u) << lines[26 + 11];
    EXPECT_EQ(lines[50].rfind("└", 0), 0u);
}

} // namespace
} // namespace mk52
