// mk52-prog's files under faults: the old program file kept whole, a ППЗУ
// image and the listing itself never replaced, FIFOs refused at once,
// listings read in bounded pieces, standard output as a target.
#include "engine/ppzu.h"
#include "tests/tools/tools_test_support.h"
#include "tools/program_file_io.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52::test {
namespace {

using ProgFiles = InTempDirectory;

// Gives the name of the first entry with ".tmp" in it, or an empty string if there is none.
// Subdirectories are not searched.
std::string scratch_left(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            return e.path().filename().string();
    return "";
}

// Descriptor fd redirected to the file at path while in scope.
struct Redirect {
    int fd, saved;
    // The old descriptor must be duplicated before dup2 replaces it, or there would be nothing to
    // go back to. Once fd refers to the file, f is no longer needed and is closed.
    Redirect(int which, const std::string& path, int flags) : fd(which), saved(dup(which)) {
        const int f = ::open(path.c_str(), flags, 0644);
        dup2(f, fd);
        ::close(f);
    }
    // The caller keeps to and closes it; this object just points fd at the same open file.
    Redirect(int which, int to) : fd(which), saved(dup(which)) { dup2(to, fd); }
    ~Redirect() {
        // dup2 closes the redirected file and restores the old one in a single call, after which
        // the spare copy can go.
        dup2(saved, fd);
        ::close(saved);
    }
};

TEST_F(ProgFiles, AFailedBuildKeepsTheOldProgramFileWhole) {
    write_text("ok.lst", "С/П\n");
    const std::string old = program_file_bytes({0x07, 0x50});
    write_text("OLD.MKC", old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the command can report.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 100; // below the 262 bytes of a program file
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CommandResult r = run_prog({"build", "ok.lst", "-o", "OLD.MKC"});
    // Put back before the checks, so that neither the limit nor the ignored signal reaches
    // whatever the test process writes next.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(r.status, EXIT_CANNOT_CREATE);
    EXPECT_EQ(r.err, "mk52-prog: OLD.MKC: no room on the disk (or beyond the file size limit)\n");
    EXPECT_EQ(file_text("OLD.MKC"), old);
    // The unfinished output must be removed as well, not just kept away from the target.
    EXPECT_EQ(scratch_left(dir), "");
}

TEST_F(ProgFiles, NeitherAPpzuImageNorTheListingIsReplaced) {
    std::string image(PPZU_DATA_SIZE, '\x11');
    image += "MK52L";
    write_text("PPZU.MKL", image);
    write_text("BANKS.BIN", image); // an image by its size and trailer, whatever its name
    write_text("L.lst", "С/П\n");
    // A hard link is the same file under an unrelated name, so comparing path text would miss it,
    // as it would miss "./L.lst".
    ASSERT_EQ(link("L.lst", "SAME.MKC"), 0);
    for (const char* target : {"PPZU.MKL", "BANKS.BIN"}) {
        const CommandResult r = run_prog({"build", "L.lst", "-o", target});
        EXPECT_EQ(r.status, EXIT_CANNOT_CREATE) << target;
        EXPECT_NE(r.err.find("ППЗУ image"), std::string::npos) << r.err;
        EXPECT_EQ(file_text(target), image) << target;
    }
    for (const char* target : {"L.lst", "./L.lst", "SAME.MKC"}) {
        const CommandResult r = run_prog({"build", "L.lst", "-o", target});
        EXPECT_EQ(r.status, EXIT_CANNOT_CREATE) << target;
        EXPECT_EQ(r.err,
                  std::string("mk52-prog: ") + target + ": is the listing read: not replaced\n");
        // L.lst is checked for each target, since all three names lead to that one file.
        EXPECT_EQ(file_text("L.lst"), "С/П\n") << target;
    }
}

// A FIFO with nobody at its other end would block any open of it forever.
TEST_F(ProgFiles, AFifoIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo("F", 0644), 0);
    write_text("ok.lst", "С/П\n");
    write_text("P.MKC", program_file_bytes({0x50}));
    // The FIFO is the input in the first three and the output in the last, which is why either
    // exit status is accepted below. If a command opened it, the test would hang instead of
    // failing.
    const std::vector<std::vector<std::string>> commands = {
        {"list", "F"}, {"run", "F"}, {"build", "F", "-o", "X.MKC"}, {"build", "ok.lst", "-o", "F"}};
    for (const auto& args : commands) {
        const CommandResult r = run_prog(args);
        EXPECT_TRUE(r.status == EXIT_NO_INPUT || r.status == EXIT_CANNOT_CREATE) << args[0];
        EXPECT_EQ(r.err, "mk52-prog: F: not a regular file (refused unopened)\n") << args[0];
    }
}

TEST_F(ProgFiles, AListingPastAnyProgramsLengthIsRefused) {
    // One byte over the limit, and all blanks, so the size alone causes the refusal.
    write_text("big.lst", std::string(LISTING_MAX_BYTES + 1, ' '));
    std::string many;
    // The <= gives one line more than the limit. Comments fill no steps, so lines are counted even
    // when the program would be empty.
    for (int i = 0; i <= LISTING_MAX_LINES; ++i)
        many += "; comment\n";
    write_text("many.lst", many);
    for (const char* name : {"big.lst", "many.lst"}) {
        const CommandResult r = run_prog({"build", name, "-o", "X.MKC"});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, std::string(name) + ": too long for a program (256 steps)\n");
        EXPECT_FALSE(std::filesystem::exists("X.MKC"));
    }
    // Standard input is read in the same bounded pieces.
    write_text("zeros", std::string(3 * LISTING_MAX_BYTES, '\0'));
    // The zeros hold no line end, so a reader that waited for one would take in all three times
    // the limit. The redirection lasts until the test ends.
    Redirect in(0, "zeros", O_RDONLY);
    const CommandResult r = run_prog({"build", "-", "-o", "X.MKC"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "<stdin>: too long for a program (256 steps)\n");
}

TEST_F(ProgFiles, ManyBadLinesAreCutAfterTwenty) {
    std::string bad;
    for (int i = 0; i < 100; ++i)
        bad += "sinus\n";
    write_text("bad.lst", bad);
    const CommandResult r = run_prog({"build", "bad.lst", "-o", "X.MKC"});
    EXPECT_EQ(r.status, 1);
    std::size_t lines = 0;
    for (char c : r.err)
        lines += c == '\n';
    // Twenty messages and the closing line: 100 bad lines leave 80 untold.
    EXPECT_EQ(lines, 21u);
    EXPECT_NE(r.err.find("\n… and 80 more\n"), std::string::npos) << r.err;
}

TEST_F(ProgFiles, DashWritesTheProgramFileToStandardOutput) {
    write_text("ok.lst", "С/П\n");
    {
        // The inner block ends the redirection before the checks, so that a failure message goes
        // to the real standard output and not into the captured file.
        Redirect out(1, "captured", O_WRONLY | O_CREAT | O_TRUNC);
        EXPECT_EQ(run_prog({"build", "ok.lst", "-o", "-"}).status, 0);
    }
    EXPECT_EQ(file_text("captured"), program_file_bytes({0x50}));
    EXPECT_FALSE(std::filesystem::exists("-"));
    // Not onto a terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // A pseudo-terminal gives the test a real terminal wherever it runs. grantpt and unlockpt must
    // come before its other side is opened, and O_NOCTTY keeps it from becoming the controlling
    // terminal.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // Declared outside the block, so the result can be checked after standard output is restored.
    CommandResult r;
    {
        Redirect out(1, slave);
        r = run_prog({"build", "ok.lst", "-o", "-"});
    }
    ::close(slave);
    ::close(master);
    EXPECT_EQ(r.status, EXIT_CANNOT_CREATE);
    EXPECT_EQ(r.err,
              "mk52-prog: -: standard output is a terminal: not writing a program file there\n");
}

TEST_F(ProgFiles, AValueThatUnderflowsIsZero) {
    write_text("P.MKC", program_file_bytes({0x50}));
    // Too small a value is taken as 0 and gives the same JSON, while one too large in magnitude is
    // a usage error, with a minus sign too.
    const CommandResult tiny = run_prog({"run", "P.MKC", "--x", "1e-999", "--json"});
    EXPECT_EQ(tiny.status, 0) << tiny.err;
    const CommandResult zero = run_prog({"run", "P.MKC", "--x", "0", "--json"});
    EXPECT_EQ(tiny.out, zero.out);
    const CommandResult huge = run_prog({"run", "P.MKC", "--x", "-1e999"});
    EXPECT_EQ(huge.status, EXIT_USAGE);
}

// Every file a run names may be a name from anywhere: shown escaped, and a
// state that cannot be saved is told as a program file that cannot be.
TEST_F(ProgFiles, ARunsFileNamesAreShownEscaped) {
    write_text("P.MKC", program_file_bytes({0x50}));
    // The name holds a real escape character, which could act on the terminal if printed raw. It
    // is shown as \e, while the bell in the second name is shown in hex as \x07.
    const CommandResult state = run_prog({"run", "P.MKC", "--save-state", "no\x1b[2J/s.json"});
    EXPECT_EQ(state.status, EXIT_CANNOT_CREATE);
    EXPECT_EQ(state.err, "mk52-prog: no\\e[2J/s.json: no such directory\n");
    const CommandResult ppzu = run_prog({"run", "P.MKC", "--ppzu", "no\a/P.MKL"});
    EXPECT_EQ(ppzu.status, EXIT_NO_INPUT);
    // Just the start of the message is checked, so the text after it may change.
    EXPECT_EQ(ppzu.err.rfind("mk52-prog: no\\x07/P.MKL: not a ППЗУ image", 0), 0u) << ppzu.err;
}

} // namespace
} // namespace mk52::test
