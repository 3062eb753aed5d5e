// Saves that fail part way, are killed part way, or find scratch files left
// behind: the old file is kept whole, no scratch file stays, and nothing
// left over blocks a later save.
#include "engine/calc_state.h"
#include "engine/calc_step.h"
#include "engine/ppzu.h"
#include "platform/file_save.h"
#include "tests/faults/fault_support.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace mk52::faults {
namespace {

Bytes filled(std::size_t size, uint8_t value) {
    return Bytes(size, value);
}

FileError save(const std::string& name, const Bytes& b) {
    return file_save(name.c_str(), b.data(), static_cast<int32_t>(b.size()));
}

std::set<std::string> scratch_files(const std::string& dir = ".") {
    std::set<std::string> found;
    for (const std::string& name : listing(dir))
        if (name.find(".tmp") != std::string::npos) found.insert(name);
    return found;
}

TEST(SaveFaults, AFailedWriteOrSyncKeepsTheOldFileAndLeavesNoScratch) {
    for (const IoCalls calls :
         {IoCalls{failing_pwrite, ::fsync}, IoCalls{::pwrite, failing_fsync}}) {
        ScratchDirectory dir;
        write_bytes("OLD.MKC", filled(300, 0x11));
        const std::set<std::string> before = listing(".");
        {
            InjectedIoFailure failure(calls);
            EXPECT_NE(save("OLD.MKC", filled(262, 0x22)), FileError::None);
            EXPECT_NE(save("NEW.MKC", filled(262, 0x22)), FileError::None);
        }
        EXPECT_EQ(read_bytes("OLD.MKC"), filled(300, 0x11));
        EXPECT_EQ(listing("."), before);
    }
}

int pwrite_calls = 0;

// Half of the first write goes through and the rest fails; later writes
// (the restore) work: the new bytes were partly on the file when it failed.
ssize_t pwrite_fails_half_way(int fd, const void* data, std::size_t size, off_t at) {
    ++pwrite_calls;
    if (pwrite_calls == 1) return ::pwrite(fd, data, size / 2, at);
    if (pwrite_calls == 2) return failing_pwrite(fd, data, size, at);
    return ::pwrite(fd, data, size, at);
}

// A file with two names is rewritten in place; whatever step fails, the
// whole old contents come back, also those past the new length.
TEST(SaveFaults, AFailedRewriteInPlacePutsTheWholeOldFileBack) {
    for (const IoCalls calls :
         {IoCalls{::pwrite, failing_fsync}, IoCalls{pwrite_fails_half_way, ::fsync}}) {
        ScratchDirectory dir;
        Bytes old(5000);
        for (std::size_t i = 0; i < old.size(); ++i)
            old[i] = static_cast<uint8_t>(i * 13 + 1);
        write_bytes("LINKED.MKC", old);
        ASSERT_EQ(link("LINKED.MKC", "OTHER.MKC"), 0);
        pwrite_calls = 0;
        {
            InjectedIoFailure failure(calls);
            EXPECT_NE(save("LINKED.MKC", filled(262, 0x22)), FileError::None);
        }
        EXPECT_EQ(read_bytes("OTHER.MKC"), old);
        EXPECT_EQ(listing("."), (std::set<std::string>{"LINKED.MKC", "OTHER.MKC"}));
    }
}

TEST(SaveFaults, AnInPlaceRewriteOfAFileOverOneMebibyteIsRefused) {
    ScratchDirectory dir;
    const Bytes big = filled(SAVE_IN_PLACE_MAX + 1, 0x5A);
    write_bytes("BIG.MKC", big);
    ASSERT_EQ(link("BIG.MKC", "SAME.MKC"), 0);
    EXPECT_EQ(save("BIG.MKC", filled(262, 1)), FileError::TooLong);
    EXPECT_EQ(read_bytes("BIG.MKC"), big);
}

TEST(SaveFaults, LeftOverScratchFilesNeverBlockASaveAndDeadOnesGo) {
    ScratchDirectory dir;
    for (int n = 0; n < 100; ++n)
        write_bytes("PROG.MKC.tmp" + std::to_string(n), {1});
    write_bytes("PROG.MKC.tmp-deadbeef", {2}); // left by a killed save
    EXPECT_EQ(save("PROG.MKC", filled(262, 0x33)), FileError::None);
    EXPECT_EQ(read_bytes("PROG.MKC"), filled(262, 0x33));
    EXPECT_EQ(scratch_files().count("PROG.MKC.tmp-deadbeef"), 0u);
    // One that a running save holds (its lock taken) stays.
    write_bytes("PROG.MKC.tmp-inflight", {3});
    const int held = ::open("PROG.MKC.tmp-inflight", O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(save("PROG.MKC", filled(262, 0x34)), FileError::None);
    EXPECT_EQ(scratch_files().count("PROG.MKC.tmp-inflight"), 1u);
    ::close(held);
}

TEST(SaveFaults, ALinkToNothingGetsItsFileOnlyWhole) {
    ScratchDirectory dir;
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(symlink("sub/TARGET.MKC", "LINK.MKC"), 0);
    {
        FileSizeLimit full(100);
        ASSERT_TRUE(full.set);
        EXPECT_EQ(save("LINK.MKC", filled(262, 0x44)), FileError::NoSpace);
    }
    EXPECT_TRUE(listing("sub").empty());
    EXPECT_EQ(save("LINK.MKC", filled(262, 0x44)), FileError::None);
    EXPECT_EQ(read_bytes("sub/TARGET.MKC"), filled(262, 0x44));
    struct stat st {};
    ASSERT_EQ(lstat("LINK.MKC", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A child saves a program file and writes the ППЗУ in a loop and is killed
// at a random moment, 50 times: every file is then the old or the new one
// whole, and no scratch file outlives the next save.
TEST(SaveFaults, KilledAtRandomMomentsEveryFileIsOldOrNewWhole) {
    ScratchDirectory dir;
    const Bytes a = filled(262, 0xA1), b = filled(262, 0xB2);
    ASSERT_EQ(save("K.MKC", a), FileError::None);
    std::mt19937 random(52);
    for (int round = 0; round < 50; ++round) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            ppzu_reset();
            if (!ppzu_open(PPZU_FILE_NAME)) _exit(3);
            CalcState s;
            calc_clear(s);
            s.ppzu_mode = PPZU_MODE_WRITE;
            s.ppzu_addr = 10100200.0; // 200 bytes at 100, inside one page
            s.regs[15] = 0;
            for (uint8_t k = 0;; ++k) {
                if (save("K.MKC", k % 2 ? a : b) != FileError::None) _exit(4);
                std::memset(s.program, k % 2 ? 0x33 : 0x44, 200);
                s.program[250] = 0x2C; // ↑↓
                s.pc = 250;
                if (calc_step(s) != STEP_OK) _exit(5);
            }
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        const Bytes k = read_bytes("K.MKC");
        EXPECT_TRUE(k == a || k == b) << "round " << round;
        const Bytes image = read_bytes(PPZU_FILE_NAME);
        if (!image.empty()) {
            ASSERT_EQ(image.size(), static_cast<size_t>(PPZU_FILE_SIZE)) << "round " << round;
            const Bytes range(image.begin() + 100, image.begin() + 300);
            EXPECT_TRUE(range == filled(200, 0) || range == filled(200, 0x33) ||
                        range == filled(200, 0x44))
                << "round " << round;
        }
        // A scratch file has a name only between its link and the rename
        // (from its creation where unnamed files do not work); one a kill
        // left there is removed by the next save, so they never pile up.
        EXPECT_LE(scratch_files().size(), 1u) << "round " << round;
    }
    ASSERT_EQ(save("K.MKC", a), FileError::None);
    EXPECT_TRUE(scratch_files().empty());
}

} // namespace
} // namespace mk52::faults
