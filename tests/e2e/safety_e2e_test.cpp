// The built mk52 where the work in it could be lost: a file size limit, a
// ППЗУ image it cannot use, standard output to a pipe that is closed or
// never read. It goes on working and says what it could not do.
#include "tests/e2e/e2e_support.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mk52 {
namespace {

const std::string OVERFLOW_LINE = "Переполнение при выполнении функции: pow:";
const std::string DROPPED = "… пропущено строк: ";
// A program that writes an overflow line at every turn: 999 F 10^x БП 00.
const std::string FLOODING_PROGRAM = "BFE999F0L00F\\B";

bool exited_normally(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Mk52Terminal, APipeOrFileSizeSignalLeavesTheCalculatorRunning) {
    start();
    for (int sig : {SIGPIPE, SIGXFSZ})
        term.signal(sig);
    term.send("42");
    ASSERT_TRUE(wait_display("42")) << display();
    term.send(ESC_KEY);
    EXPECT_TRUE(exited_normally(term.wait_exit(KEY_TIMEOUT_MS)));
}

// Under a file size limit smaller than the image nothing can be created:
// the user is told, a save fails as on a full disk, and the calculator
// goes on; at exit the reason is printed again.
TEST_F(Mk52Terminal, AFileSizeLimitIsToldAndNothingIsLost) {
    PtyOptions options;
    options.rows = 30;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    start(options);
    setrlimit(RLIMIT_FSIZE, &saved);
    const std::string told =
        "PPZU.MKL: файл не создан: нет места на диске; ППЗУ работает без сохранения";
    EXPECT_TRUE(term.wait_for([&] { return text_at(25, 0, 79) == told; }, KEY_TIMEOUT_MS))
        << term.screen();
    term.send(F3_KEY);
    ASSERT_TRUE(term.wait_text("Имя файла", KEY_TIMEOUT_MS)) << term.screen();
    term.send("prog\r");
    EXPECT_TRUE(term.wait_text("Нет места на диске", KEY_TIMEOUT_MS)) << term.screen();
    term.send("x");
    term.send("7");
    ASSERT_TRUE(wait_display("7")) << term.screen();
    term.send(ESC_KEY);
    EXPECT_TRUE(exited_normally(term.wait_exit(KEY_TIMEOUT_MS)));
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left.count("PPZU.MKL"), 0u);
    EXPECT_EQ(left.count("PROG.MKC"), 0u);
    for (const std::string& name : left)
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    // Once on the standard-output line, printed after exit, and once on
    // standard error.
    const std::string& out = term.output();
    const std::size_t first = out.find(told);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find(told, first + told.size()), std::string::npos);
}

TEST_F(Mk52Terminal, AnUnusableImageIsToldAtStartAndExitAndKept) {
    ASSERT_EQ(mkdir((dir.path + "/PPZU.MKL").c_str(), 0755), 0);
    PtyOptions options;
    options.rows = 30;
    start(options);
    const std::string told = "PPZU.MKL: это каталог; ППЗУ работает без сохранения";
    EXPECT_TRUE(term.wait_for([&] { return text_at(25, 0, 79) == told; }, KEY_TIMEOUT_MS))
        << term.screen();
    term.send(ESC_KEY);
    EXPECT_TRUE(exited_normally(term.wait_exit(KEY_TIMEOUT_MS)));
    EXPECT_NE(term.screen().find(told), std::string::npos) << term.screen();
    EXPECT_TRUE(std::filesystem::is_directory(dir.path + "/PPZU.MKL"));
}

// Standard output to a FIFO whose reader the test holds (open, closed or
// never reading).
struct PipeOut {
    std::string path;
    int reader = -1;
    explicit PipeOut(const std::string& dir) : path(dir + "/out.fifo") {
        mkfifo(path.c_str(), 0644);
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // not mk52's
    }
    ~PipeOut() { close_reader(); }
    void close_reader() {
        if (reader >= 0) ::close(reader);
        reader = -1;
    }
    // Reads what is there until nothing has come for quiet_ms.
    std::string read_all(int quiet_ms) {
        std::string got;
        char buffer[65536];
        for (;;) {
            pollfd p = {reader, POLLIN, 0};
            if (::poll(&p, 1, quiet_ms) <= 0) return got;
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n <= 0) return got;
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }
};

TEST_F(Mk52Terminal, AClosedPipeOnStandardOutputDropsTheLineAndGoesOn) {
    PipeOut pipe(dir.path);
    ASSERT_GE(pipe.reader, 0);
    PtyOptions options;
    options.stdout_path = pipe.path;
    start(options);
    pipe.close_reader();
    term.send("999F0"); // the overflow line has nowhere to go
    ASSERT_TRUE(wait_display("0")) << display();
    term.send("5");
    ASSERT_TRUE(wait_display("5")) << display();
    term.send(ESC_KEY);
    EXPECT_TRUE(exited_normally(term.wait_exit(KEY_TIMEOUT_MS)));
}

TEST_F(Mk52Terminal, APipeNobodyReadsNeverHoldsTheFaceUp) {
    PipeOut pipe(dir.path);
    ASSERT_GE(pipe.reader, 0);
    PtyOptions options;
    options.stdout_path = pipe.path;
    start(options);
    term.send(FLOODING_PROGRAM);
    term.settle(300, 5000);
    term.send("G"); // runs, filling the pipe and then the queue
    term.pump(3000);
    term.send("G"); // stops
    term.send("C5");
    ASSERT_TRUE(wait_display("5")) << display();
    // Now read: the lines come whole, with one line for those dropped.
    const std::string got = pipe.read_all(1000);
    EXPECT_NE(got.find(DROPPED), std::string::npos);
    std::size_t at = 0;
    int lines = 0;
    while (at < got.size()) {
        std::size_t end = got.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "a line cut short";
        std::string line = got.substr(at, end - at);
        if (!line.empty() && line[0] == '\a') line.erase(0, 1);
        EXPECT_TRUE(line == OVERFLOW_LINE || line.rfind(DROPPED, 0) == 0) << line;
        at = end + 1;
        ++lines;
    }
    EXPECT_GT(lines, 100);
    term.send(ESC_KEY);
    EXPECT_TRUE(exited_normally(term.wait_exit(KEY_TIMEOUT_MS)));
}

// On the terminal the face is on, the newest 64 KB are printed after exit,
// starting with the line that counts those dropped.
TEST_F(Mk52Terminal, StandardOutputPrintedAfterExitSaysHowManyLinesWereDropped) {
    start();
    term.send(FLOODING_PROGRAM);
    term.settle(300, 5000);
    term.send("G");
    term.pump(2000);
    term.send("G");
    term.send("C5");
    ASSERT_TRUE(wait_display("5")) << display();
    term.reset_byte_count();
    const std::size_t before_exit = term.output().size();
    term.send(ESC_KEY);
    EXPECT_TRUE(exited_normally(term.wait_exit(KEY_TIMEOUT_MS)));
    term.pump(500);
    const std::string printed = term.output().substr(before_exit);
    const std::size_t notice = printed.find(DROPPED);
    ASSERT_NE(notice, std::string::npos);
    EXPECT_LT(notice, printed.find(OVERFLOW_LINE));
}

} // namespace
} // namespace mk52
