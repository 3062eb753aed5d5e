// Saving and loading program files as a user without root's rights: a save
// never does more than the user could do by writing the file itself, keeps
// what it replaces as it was (links, mode, owner), and a load refuses at
// once whatever is not a regular file. Root passes every permission check,
// so these checks run in an unprivileged child where rights matter.
#include "engine/calc_state.h"
#include "panel/panel_state.h"
#include "panel/program_files.h"
#include "panel/start_up.h"
#include "platform/glyphs.h"
#include "platform/host/headless/headless_host.h"
#include "tests/faults/fault_support.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52::faults {
namespace {

constexpr uid_t NOBODY = 65534;

Bytes old_file(uint8_t fill, std::size_t size = MKC_MAX_FILE) {
    return Bytes(size, fill);
}

// The file a save of a program memory full of fill writes.
Bytes saved_file(uint8_t fill) {
    Bytes b(MKC_MAX_FILE, fill);
    for (int i = 0; i < MKC_HEADER_SIZE; ++i)
        b[static_cast<std::size_t>(i)] = MKC_HEADER[i];
    return b;
}

CalcState program_of(uint8_t fill) {
    CalcState s;
    calc_clear(s);
    std::memset(s.program, fill, PROGRAM_SIZE);
    return s;
}

void give_to_nobody(const std::string& path) {
    ASSERT_EQ(lchown(path.c_str(), NOBODY, NOBODY), 0) << path;
}

struct stat status_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// The dialog's failure line, as the user sees it while the program waits
// for the key that closes it: F3 or F4 with the name through the panel.
std::string told_by_the_dialog(HeadlessHost& host, bool saving, const char* typed) {
    std::string line;
    host.when_waiting([&] {
        for (int c = 3; c < 59; ++c)
            line += static_cast<char>(host.char_at(5, c));
        host.type("x");
    });
    PanelState& p = panel_state();
    host.type(std::string(typed) + "\r");
    if (saving)
        save_program(p.program_state);
    else
        load_program(p.program_state);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return cp866_to_utf8(line);
}

struct ProgramFileRights : testing::Test {
    ScratchDirectory dir;
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
    }
};

TEST_F(ProgramFileRights, AFileTheUserMayNotWriteIsRefusedAndKept) {
    give_to_nobody(dir.path);
    write_bytes("RO.MKC", old_file(0x11));
    give_to_nobody("RO.MKC");
    ASSERT_EQ(chmod("RO.MKC", 0444), 0);
    const int child = run_unprivileged([] {
        HeadlessHost host;
        panel_start_up(panel_state());
        std::memset(panel_state().program_state.program, 0x22, PROGRAM_SIZE);
        CHILD_CHECK(told_by_the_dialog(host, true, "ro") == "Нет права на запись: RO.MKC");
        ProgramFileError why = ProgramFileError::None;
        CHILD_CHECK(write_program_file("RO", program_of(0x22), &why) == 0);
        CHILD_CHECK(why == ProgramFileError::NoPermission);
        panel_shut_down();
        return CHILD_PASSED;
    });
    ASSERT_NE(child, CHILD_SKIPPED);
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_EQ(read_bytes("RO.MKC"), old_file(0x11));
    EXPECT_EQ(status_of("RO.MKC").st_mode & 07777, 0444u);
    EXPECT_EQ(listing("."), (std::set<std::string>{"PPZU.MKL", "RO.MKC"}));
}

TEST_F(ProgramFileRights, AWritableFileInADirectoryThatIsNotIsRewrittenInPlace) {
    write_bytes("PROG.MKC", old_file(0x11, 300)); // longer than a program file
    give_to_nobody("PROG.MKC");
    const ino_t inode = status_of("PROG.MKC").st_ino;
    const int child = run_unprivileged([] {
        ProgramFileError why = ProgramFileError::None;
        CHILD_CHECK(write_program_file("PROG", program_of(0x33), &why) == 1);
        return CHILD_PASSED;
    });
    ASSERT_NE(child, CHILD_SKIPPED);
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_EQ(read_bytes("PROG.MKC"), saved_file(0x33));
    EXPECT_EQ(status_of("PROG.MKC").st_ino, inode);
    EXPECT_EQ(status_of("PROG.MKC").st_uid, NOBODY);
    EXPECT_EQ(listing("."), std::set<std::string>{"PROG.MKC"});
}

TEST_F(ProgramFileRights, LinksAreSavedThroughAndKept) {
    give_to_nobody(dir.path);
    write_bytes("REAL.MKC", old_file(0x11));
    give_to_nobody("REAL.MKC");
    ASSERT_EQ(symlink("REAL.MKC", "LINK.MKC"), 0);
    write_bytes("HARD.MKC", old_file(0x11));
    give_to_nobody("HARD.MKC");
    ASSERT_EQ(link("HARD.MKC", "HARD2.MKC"), 0);
    ASSERT_EQ(symlink("NEW.MKC", "DANGLING.MKC"), 0); // a link to a file not yet made
    const int child = run_unprivileged([] {
        CHILD_CHECK(write_program_file("LINK", program_of(0x44)) == 1);
        CHILD_CHECK(write_program_file("HARD", program_of(0x55)) == 1);
        CHILD_CHECK(write_program_file("DANGLING", program_of(0x66)) == 1);
        return CHILD_PASSED;
    });
    ASSERT_NE(child, CHILD_SKIPPED);
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_TRUE(S_ISLNK(status_of("LINK.MKC").st_mode));
    EXPECT_EQ(read_bytes("REAL.MKC"), saved_file(0x44));
    EXPECT_EQ(read_bytes("HARD2.MKC"), saved_file(0x55)); // still one file under two names
    EXPECT_EQ(status_of("HARD.MKC").st_ino, status_of("HARD2.MKC").st_ino);
    EXPECT_TRUE(S_ISLNK(status_of("DANGLING.MKC").st_mode));
    EXPECT_EQ(read_bytes("NEW.MKC"), saved_file(0x66));
    EXPECT_EQ(listing("."), (std::set<std::string>{"DANGLING.MKC", "HARD.MKC", "HARD2.MKC",
                                                   "LINK.MKC", "NEW.MKC", "REAL.MKC"}));
}

TEST_F(ProgramFileRights, AReplacedFileKeepsItsModeAndOwner) {
    // The user's own file in the user's directory is replaced, mode kept.
    give_to_nobody(dir.path);
    write_bytes("MODE.MKC", old_file(0x11));
    give_to_nobody("MODE.MKC");
    ASSERT_EQ(chmod("MODE.MKC", 0640), 0);
    const int child = run_unprivileged([] {
        CHILD_CHECK(write_program_file("MODE", program_of(0x77)) == 1);
        return CHILD_PASSED;
    });
    ASSERT_NE(child, CHILD_SKIPPED);
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_EQ(read_bytes("MODE.MKC"), saved_file(0x77));
    EXPECT_EQ(status_of("MODE.MKC").st_mode & 07777, 0640u);
    EXPECT_EQ(status_of("MODE.MKC").st_uid, NOBODY);

    // Root may set the owner: another user's file keeps its owner and group.
    write_bytes("THEIRS.MKC", old_file(0x11));
    give_to_nobody("THEIRS.MKC");
    ASSERT_EQ(chmod("THEIRS.MKC", 0600), 0);
    EXPECT_EQ(write_program_file("THEIRS", program_of(0x78)), 1);
    EXPECT_EQ(read_bytes("THEIRS.MKC"), saved_file(0x78));
    const struct stat st = status_of("THEIRS.MKC");
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_gid, NOBODY);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(listing("."), (std::set<std::string>{"MODE.MKC", "THEIRS.MKC"}));
}

TEST_F(ProgramFileRights, AFailedWriteInPlacePutsTheOldBytesBack) {
    // Shorter and longer than a program file: a longer one keeps its tail.
    for (const std::size_t old_size : {std::size_t{150}, std::size_t{400}}) {
        SCOPED_TRACE(old_size);
        std::remove("HARD.MKC");
        std::remove("HARD2.MKC");
        const Bytes old = old_file(0x11, old_size);
        write_bytes("HARD.MKC", old);
        ASSERT_EQ(link("HARD.MKC", "HARD2.MKC"), 0); // rewritten in place
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 200; // the write stops after 200 of its 262 bytes
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ProgramFileError why = ProgramFileError::None;
        const int16_t result = write_program_file("HARD", program_of(0x99), &why);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(why, ProgramFileError::NoSpace);
        EXPECT_EQ(read_bytes("HARD2.MKC"), old);
        EXPECT_EQ(listing("."), (std::set<std::string>{"HARD.MKC", "HARD2.MKC"}));
    }
}

TEST_F(ProgramFileRights, AFileTheUserMayNotReadIsToldSo) {
    write_bytes("SECRET.MKC", saved_file(0x12));
    ASSERT_EQ(chmod("SECRET.MKC", 0600), 0); // root's
    const int child = run_unprivileged([] {
        HeadlessHost host;
        panel_start_up(panel_state());
        CHILD_CHECK(told_by_the_dialog(host, false, "secret") == "Нет права на чтение: SECRET.MKC");
        panel_shut_down();
        return CHILD_PASSED;
    });
    ASSERT_NE(child, CHILD_SKIPPED);
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
}

// A FIFO or a device is refused at once, without waiting for a writer and
// without reading from it; a save leaves it as it is. The child is ended by
// an alarm should anything block.
TEST_F(ProgramFileRights, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
    give_to_nobody(dir.path);
    ASSERT_EQ(mkfifo("FIFO.MKC", 0666), 0);
    give_to_nobody("FIFO.MKC");
    ASSERT_EQ(symlink("/dev/zero", "ZERO.MKC"), 0);
    const int child = run_unprivileged([] {
        alarm(10);
        HeadlessHost host;
        panel_start_up(panel_state());
        CalcState& prog = panel_state().program_state;
        std::memset(prog.program, 0x21, PROGRAM_SIZE);
        CHILD_CHECK(told_by_the_dialog(host, false, "fifo") == "Это не обычный файл: FIFO.MKC");
        CHILD_CHECK(told_by_the_dialog(host, true, "fifo.mkc") == "Это не обычный файл: FIFO.MKC");
        for (const char* name : {"FIFO", "ZERO"}) {
            ProgramFileError why = ProgramFileError::None;
            CHILD_CHECK(read_program_file(name, prog, &why) == 0);
            CHILD_CHECK(why == ProgramFileError::NotRegular);
            CHILD_CHECK(write_program_file(name, prog, &why) == 0);
            CHILD_CHECK(why == ProgramFileError::NotRegular);
        }
        CHILD_CHECK(prog.program[0] == 0x21 && prog.program[255] == 0x21);
        panel_shut_down();
        return CHILD_PASSED;
    });
    ASSERT_NE(child, CHILD_SKIPPED);
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed"
                                   << " (-1: ended by a signal, the alarm among them)";
    EXPECT_TRUE(S_ISFIFO(status_of("FIFO.MKC").st_mode));
    EXPECT_TRUE(S_ISLNK(status_of("ZERO.MKC").st_mode));
}

} // namespace
} // namespace mk52::faults
