// The ППЗУ image when it is damaged, cannot be made, cannot be written or is
// replaced behind the calculator's back: it is never changed or replaced by
// the calculator, the user is told, and the ППЗУ goes on working.
#include "engine/calc_state.h"
#include "engine/calc_step.h"
#include "engine/ppzu.h"
#include "panel/key_loop.h"
#include "panel/panel_state.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"
#include "tests/faults/fault_support.h"

#include <cstring>
#include <sys/stat.h>

namespace mk52::faults {
namespace {

// Builds a valid image: a byte pattern that depends on offset and seed, then the 5 trailer bytes.
// The cast keeps the low 8 bits, so seed 1 gives 1, 8, 15 and at offset 37 (260) gives 4. Images
// of neighbouring seeds differ at every data offset, so a mix-up of two files shows wherever one
// looks.
Bytes whole_image(uint8_t seed) {
    Bytes b(PPZU_DATA_SIZE);
    for (int32_t i = 0; i < PPZU_DATA_SIZE; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
    b.insert(b.end(), PPZU_TRAILER, PPZU_TRAILER + 5);
    return b;
}

// One transfer of 5 bytes at address 0 from or to program cell 10.
StepResult transfer(CalcState& s, int16_t mode) {
    // The instruction and pc are set on each call, so the helper can be called again on the same
    // state. Cell 0 lies clear of the data in cells 10 to 14.
    s.program[0] = 0x2C; // ↑↓
    s.pc = 0;
    s.ppzu_mode = mode;
    // The digits after the leading 1 are four of address and three of length: 1 0000 005 is 5
    // bytes at address 0.
    s.ppzu_addr = 10000005.0;
    s.regs[15] = 10;
    return calc_step(s);
}

bool has_scratch(const std::string& dir) {
    for (const std::string& name : listing(dir))
        if (name.find(".tmp") != std::string::npos) return true;
    return false;
}

// One way to spoil the image. make works on a relative name, so it must run after ScratchDirectory
// has changed the current directory; reason is the middle part of the message the user is expected
// to see.
struct Unusable {
    const char* what;
    std::function<void()> make;
    const char* reason;
};

// Each case goes through a whole run, from start-up through two transfers typed at the panel to
// shut-down, and the file's status before and after is compared. The lambdas capture good and
// wrong_trailer by reference, so both must outlive cases.
TEST(PpzuImageFaults, AnUnusableImageIsToldKeptAsItIsAndTheStoreWorksInMemory) {
    const Bytes good = whole_image(1);
    Bytes wrong_trailer = good;
    wrong_trailer.back() = 'X';
    const std::vector<Unusable> cases = {
        {"too short", [&] { write_bytes(PPZU_FILE_NAME, Bytes(good.begin(), good.end() - 1)); },
         "файл короче 20005 байт"},
        {"too long",
         [&] {
             Bytes b = good;
             b.push_back(0);
             write_bytes(PPZU_FILE_NAME, b);
         },
         "файл длиннее 20005 байт"},
        {"wrong trailer", [&] { write_bytes(PPZU_FILE_NAME, wrong_trailer); },
         "в конце файла нет метки MK52L"},
        {"empty", [&] { write_bytes(PPZU_FILE_NAME, {}); }, "файл короче 20005 байт"},
        {"directory", [] { mkdir(PPZU_FILE_NAME, 0755); }, "это каталог"},
        {"dangling link", [] { ASSERT_EQ(symlink("nowhere/else", PPZU_FILE_NAME), 0); },
         "ссылка ведёт на несуществующий файл"},
        {"FIFO", [] { ASSERT_EQ(mkfifo(PPZU_FILE_NAME, 0644), 0); }, "это не обычный файл"},
    };
    for (const Unusable& c : cases) {
        ScratchDirectory dir;
        c.make();
        struct stat before {};
        // lstat looks at the name itself; stat would follow the dangling link and fail.
        lstat(PPZU_FILE_NAME, &before);
        // Only a regular file is read back: opening the FIFO for reading would wait for a writer.
        const bool regular = S_ISREG(before.st_mode);
        const Bytes bytes_before = regular ? read_bytes(PPZU_FILE_NAME) : Bytes{};

        HeadlessHost host;
        PanelState& p = panel_state();
        panel_start_up(p);
        const std::string told =
            std::string("PPZU.MKL: ") + c.reason + "; ППЗУ работает без сохранения\n";
        EXPECT_EQ(host.stdout_text(), told) << c.what;
        EXPECT_EQ(ppzu_problem() + "\n", told) << c.what;
        // З then СЧ: the bytes come back from memory, and each transfer is
        // sounded as not kept.
        host.clear_tones();
        for (int i = 0; i < 5; ++i)
            p.program_state.program[i] = static_cast<uint8_t>(0x40 + i);
        host.type("CM*10000005AT|");
        // Refusals that overlap share one sound: the second ↑↓ comes after
        // the first one's tones have ended.
        host.pause(2000);
        for (int i = 0; i < 5; ++i)
            host.type(std::string(1, 'C'));
        host.type("T|");
        host.pause(2000);
        // Keys and pauses are queued first and played by key_loop. This last key ends the loop;
        // running out of input would throw HeadlessInputExhausted instead.
        host.type("\x1b");
        key_loop(p);
        int high = 0;
        for (const auto& tone : host.tones())
            if (tone.frequency_hz == 300) ++high;
        // A refusal sounds two 300 Hz tones, so two transfers give 2 × 2 = 4.
        EXPECT_EQ(high, 4) << c.what; // two sets of refusal tones
        panel_shut_down();

        // Taken after the shut-down, so that a change made while closing is caught too.
        struct stat after {};
        lstat(PPZU_FILE_NAME, &after);
        // st_mode holds the file type as well as the permissions, so a directory, link or FIFO
        // turned into a plain file would show here.
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        // A new file renamed over the old one could have the same mode and bytes, but not the same
        // inode.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        if (regular) {
            EXPECT_EQ(read_bytes(PPZU_FILE_NAME), bytes_before) << c.what;
        }
        EXPECT_FALSE(has_scratch(".")) << c.what;
    }
}

TEST(PpzuImageFaults, TheMemoryStoreKeepsWhatWasWrittenDuringTheRun) {
    ScratchDirectory dir;
    // A directory under the image's name makes ppzu_open fail, which is the state ppzu_use_memory
    // is called in.
    ASSERT_EQ(mkdir(PPZU_FILE_NAME, 0755), 0);
    ppzu_reset();
    ASSERT_FALSE(ppzu_open(PPZU_FILE_NAME));
    ppzu_use_memory();
    CalcState s;
    calc_clear(s);
    for (int i = 0; i < 5; ++i)
        s.program[10 + i] = static_cast<uint8_t>(0x60 + i);
    EXPECT_EQ(transfer(s, PPZU_MODE_WRITE), STEP_OK);
    // Clears the cells, so the values checked below can only have come from the store.
    std::memset(s.program + 10, 0, 5);
    EXPECT_EQ(transfer(s, PPZU_MODE_READ), STEP_OK);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.program[10 + i], 0x60 + i);
    // Both the write and the read count as unkept, although each returned STEP_OK.
    EXPECT_EQ(ppzu_take_unkept(), 2);
    ppzu_reset();
}

TEST(PpzuImageFaults, AnImageTheUserMayNotReadIsTold) {
    ScratchDirectory dir;
    write_bytes(PPZU_FILE_NAME, whole_image(2));
    ASSERT_EQ(chmod(PPZU_FILE_NAME, 0), 0);
    // The store is reset and opened in the child, so the parent's copy of its state is not
    // touched.
    const int child = run_unprivileged([] {
        ppzu_reset();
        CHILD_CHECK(!ppzu_open(PPZU_FILE_NAME));
        CHILD_CHECK(ppzu_problem() ==
                    "PPZU.MKL: нет права на чтение; ППЗУ работает без сохранения");
        return CHILD_PASSED;
    });
    if (child == CHILD_SKIPPED) GTEST_SKIP() << "cannot run the check without root's rights";
    // A failed CHILD_CHECK gives a status from 100 to 249, which cannot be taken for CHILD_PASSED
    // (0) or CHILD_SKIPPED (77); -1 means a signal ended the child.
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_EQ(read_bytes(PPZU_FILE_NAME), whole_image(2));
}

TEST(PpzuImageFaults, AnImageThatCannotBeCreatedIsToldAtStart) {
    ScratchDirectory dir;
    // Without write permission on the directory no name can be added to it. ScratchDirectory gives
    // the owner's rights back before it removes the directory.
    ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
    const int child = run_unprivileged([] {
        HeadlessHost host;
        PanelState& p = panel_state();
        panel_start_up(p);
        CHILD_CHECK(host.stdout_text() ==
                    "PPZU.MKL: нет права создать файл в этом каталоге; ППЗУ работает без "
                    "сохранения\n");
        panel_shut_down();
        return CHILD_PASSED;
    });
    if (child == CHILD_SKIPPED) GTEST_SKIP() << "cannot run the check without root's rights";
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    // Neither the image nor a scratch file may have appeared.
    EXPECT_TRUE(listing(".").empty());
}

// Whatever stops the creation of a new image, the name is then either free
// or holds the whole image: never a short file that later starts refuse.
TEST(PpzuImageFaults, ANewImageIsEitherAbsentOrWhole) {
    {
        ScratchDirectory dir;
        // The limit lets the first 10000 bytes through, so creation fails with the file partly
        // written.
        FileSizeLimit full(10000); // the image is 20005 bytes
        ASSERT_TRUE(full.set);
        ppzu_reset();
        EXPECT_FALSE(ppzu_open(PPZU_FILE_NAME));
        EXPECT_EQ(ppzu_problem(),
                  "PPZU.MKL: файл не создан: нет места на диске; ППЗУ работает без сохранения");
        EXPECT_TRUE(listing(".").empty());
    }
    // The first pair fails before any byte is written, the second after all of them are, when they
    // are synced.
    for (const IoCalls calls :
         {IoCalls{failing_pwrite, ::fsync}, IoCalls{::pwrite, failing_fsync}}) {
        ScratchDirectory dir;
        {
            // The inner scope brings the real calls back before the open below, which has to
            // succeed.
            InjectedIoFailure failure(calls);
            ppzu_reset();
            EXPECT_FALSE(ppzu_open(PPZU_FILE_NAME));
        }
        EXPECT_TRUE(listing(".").empty());
        // The next start makes it.
        EXPECT_TRUE(ppzu_open(PPZU_FILE_NAME));
        // A new image is all zero data followed by the trailer.
        Bytes fresh(PPZU_DATA_SIZE, 0);
        fresh.insert(fresh.end(), PPZU_TRAILER, PPZU_TRAILER + 5);
        EXPECT_EQ(read_bytes(PPZU_FILE_NAME), fresh);
        ppzu_reset();
    }
}

TEST(PpzuImageFaults, AWriteBeyondTheFileSizeLimitIsAnErrorToldOnce) {
    ScratchDirectory dir;
    write_bytes(PPZU_FILE_NAME, whole_image(3));
    HeadlessHost host;
    ppzu_reset();
    ASSERT_TRUE(ppzu_open(PPZU_FILE_NAME));
    {
        FileSizeLimit limit(4096); // the image is larger: a write there fails
        ASSERT_TRUE(limit.set);
        CalcState s;
        calc_clear(s);
        s.program[0] = 0x2C;
        s.ppzu_mode = PPZU_MODE_WRITE;
        s.ppzu_addr = 19000005.0; // address 9000, past the limit
        s.regs[15] = 10;
        EXPECT_EQ(calc_step(s), STEP_BAD_CODE);
        // Back to the same instruction, for a second failing transfer.
        s.pc = 0;
        EXPECT_EQ(calc_step(s), STEP_BAD_CODE);
        // Two failures, one message; the unkept count below still rises for both.
        EXPECT_EQ(host.stdout_text(), "PPZU.MKL: Нет места на диске\n");
        EXPECT_EQ(ppzu_take_unkept(), 2);
    }
    EXPECT_EQ(read_bytes(PPZU_FILE_NAME), whole_image(3));
    ppzu_reset();
}

// The image is replaced by rename while it is open, so the name leads to another file than the one
// opened. The next transfer must follow the name.
TEST(PpzuImageFaults, AnImageMovedInWhileRunningTakesTheNextTransfers) {
    ScratchDirectory dir;
    write_bytes(PPZU_FILE_NAME, whole_image(4));
    write_bytes("backup", whole_image(5));
    ppzu_reset();
    ASSERT_TRUE(ppzu_open(PPZU_FILE_NAME));
    ASSERT_EQ(rename("backup", PPZU_FILE_NAME), 0);
    CalcState s;
    calc_clear(s);
    for (int i = 0; i < 5; ++i)
        s.program[10 + i] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_EQ(transfer(s, PPZU_MODE_WRITE), STEP_OK);
    // Seed 5 starts with 5, 12, 19, 26, 33, so the written 0xA0 to 0xA4 stand out. Had the write
    // gone to the replaced file, this one would still be plain whole_image(5).
    Bytes expected = whole_image(5);
    for (int i = 0; i < 5; ++i)
        expected[static_cast<size_t>(i)] = static_cast<uint8_t>(0xA0 + i);
    EXPECT_EQ(read_bytes(PPZU_FILE_NAME), expected);
    // A damaged file moved in is checked as at start and never written.
    Bytes damaged = whole_image(6);
    // Cut to 100 bytes, the file is too short and has lost its trailer.
    damaged.resize(100);
    write_bytes("damaged", damaged);
    ASSERT_EQ(rename("damaged", PPZU_FILE_NAME), 0);
    EXPECT_EQ(transfer(s, PPZU_MODE_WRITE), STEP_BAD_CODE);
    // The cells still hold 0xA0 to 0xA4 while this file starts with 6, 13, 20, so even a partial
    // write would show.
    EXPECT_EQ(read_bytes(PPZU_FILE_NAME), damaged);
    ppzu_reset();
}

} // namespace
} // namespace mk52::faults
