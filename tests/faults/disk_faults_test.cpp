// Saving and the ППЗУ image when the disk says no: a full disk, a directory
// that may not be written, an image that may not be written. Nothing may be
// lost and every failure must be reported as one.
#include "engine/calc_run.h"
#include "engine/calc_state.h"
#include "engine/calc_step.h"
#include "engine/ppzu.h"
#include "panel/key_loop.h"
#include "panel/panel_state.h"
#include "panel/program_files.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"
#include "tests/faults/fault_support.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace mk52::faults {
namespace {

Bytes program_file_bytes(uint8_t first) {
    Bytes b(MKC_HEADER, MKC_HEADER + MKC_HEADER_SIZE);
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        b.push_back(static_cast<uint8_t>(first + i));
    return b;
}

Bytes valid_image() {
    Bytes b(PPZU_DATA_SIZE);
    for (int32_t i = 0; i < PPZU_DATA_SIZE; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 3);
    b.insert(b.end(), PPZU_TRAILER, PPZU_TRAILER + 5);
    return b;
}

// F3 on the whole panel, the name typed into the dialog, then Esc; a save
// that fails first tells so in the dialog until a key is pressed.
void save_through_the_panel(HeadlessHost& host, PanelState& p, const std::string& name,
                            bool fails) {
    host.type_key(317); // F3
    host.type(name + "\r");
    if (fails) host.type("x");
    host.type("\x1b");
    key_loop(p);
}

TEST(DiskFaults, SaveOnAFullDiskKeepsTheOldProgramFile) {
    ScratchDirectory dir;
    HeadlessHost host;
    PanelState& p = panel_state();
    panel_start_up(p);
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        p.program_state.program[i] = static_cast<uint8_t>(0xF0 - i);
    const Bytes old = program_file_bytes(0x11);
    write_bytes("PROG.MKC", old);
    write_bytes("OTHER.MKC", old);

    // With room on the disk the same save replaces the file: the save path
    // below is really taken.
    save_through_the_panel(host, p, "other", false);
    const Bytes saved = read_bytes("OTHER.MKC");
    ASSERT_EQ(saved.size(), static_cast<size_t>(MKC_MAX_FILE));
    EXPECT_EQ(0,
              std::memcmp(saved.data() + MKC_HEADER_SIZE, p.program_state.program, PROGRAM_SIZE));

    const std::set<std::string> before = listing(".");
    {
        FileSizeLimit full(200); // below the 262 bytes of a program file
        ASSERT_TRUE(full.set);
        save_through_the_panel(host, p, "prog", true);
        EXPECT_EQ(write_program_file("prog", p.program_state), 0); // reported as a failure
    }
    EXPECT_EQ(read_bytes("PROG.MKC"), old);
    EXPECT_EQ(listing("."), before); // no half-written scratch copy left
    EXPECT_EQ(read_bytes(PPZU_FILE_NAME).size(), static_cast<size_t>(PPZU_FILE_SIZE));
    panel_shut_down();
}

TEST(DiskFaults, SaveUnderTheNameOfTheImageIsRefusedAndTheImageKept) {
    ScratchDirectory dir;
    write_bytes(PPZU_FILE_NAME, valid_image());
    HeadlessHost host;
    PanelState& p = panel_state();
    panel_start_up(p);
    ASSERT_NE(ppzu_handle(), FILE_NONE);
    for (const char* name : {"PPZU.MKL", "./PPZU.MKL"}) {
        save_through_the_panel(host, p, name, true);
        EXPECT_EQ(write_program_file(name, p.program_state), 0) << name;
        EXPECT_EQ(read_bytes(PPZU_FILE_NAME), valid_image()) << name;
    }
    // The store still works on the file that is kept: З writes the program
    // memory into it.
    host.type("10000003AT|\x1b");
    p.live_state.regs[15] = 0;
    p.program_state.program[0] = 0x66;
    p.program_state.program[1] = 0x77;
    key_loop(p);
    const Bytes image = read_bytes(PPZU_FILE_NAME);
    ASSERT_EQ(image.size(), static_cast<size_t>(PPZU_FILE_SIZE));
    EXPECT_EQ(image[0], 0x66);
    EXPECT_EQ(image[1], 0x77);
    EXPECT_EQ(listing("."), std::set<std::string>{PPZU_FILE_NAME});
    panel_shut_down();
}

TEST(DiskFaults, SaveIntoADirectoryThatCannotBeWrittenReturnsZeroAndChangesNothing) {
    ScratchDirectory dir;
    const Bytes old = program_file_bytes(0x21);
    write_bytes("PROG.MKC", old);
    write_bytes(PPZU_FILE_NAME, valid_image());
    ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
    const std::set<std::string> before = listing(".");

    const int child = run_unprivileged([] {
        HeadlessHost host;
        PanelState& p = panel_state();
        panel_start_up(p);
        for (int i = 0; i < PROGRAM_SIZE; ++i)
            p.program_state.program[i] = static_cast<uint8_t>(i);
        host.type("prog\rx");
        CHILD_CHECK(save_program(p.program_state) == 0); // over the old file
        host.type("new\rx");
        CHILD_CHECK(save_program(p.program_state) == 0); // a new file
        CHILD_CHECK(write_program_file("PROG.MKC", p.program_state) == 0);
        panel_shut_down();
        return CHILD_PASSED;
    });
    if (child == CHILD_SKIPPED) GTEST_SKIP() << "cannot run the check without root's rights";
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_EQ(listing("."), before);
    EXPECT_EQ(read_bytes("PROG.MKC"), old);
}

TEST(DiskFaults, AReadOnlyImageIsReadAndOnlyItsWritesAreRefusedAndTold) {
    ScratchDirectory dir;
    const Bytes image = valid_image();
    write_bytes(PPZU_FILE_NAME, image);
    ASSERT_EQ(chmod(PPZU_FILE_NAME, 0444), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0); // nor may a new image be made

    const int child = run_unprivileged([&image] {
        ppzu_reset();
        CHILD_CHECK(ppzu_open(PPZU_FILE_NAME)); // usable, for reading
        CHILD_CHECK(ppzu_problem().find("PPZU.MKL: нет права на запись") == 0);
        for (int16_t mode : {PPZU_MODE_ERASE, PPZU_MODE_WRITE}) {
            CalcState s;
            calc_clear(s);
            s.program[0] = 0x2C; // ↑↓
            s.program[1] = 0x50; // С/П
            s.ppzu_mode = mode;
            s.ppzu_addr = 10000005.0;
            s.regs[15] = 10;
            s.run_limit = RUN_LIMIT_FULL;
            const CalcState before = s;
            CHILD_CHECK(calc_step(s) == STEP_BAD_CODE);
            CHILD_CHECK(s.pc == 0 && std::memcmp(s.program, before.program, PROGRAM_SIZE) == 0);
            CHILD_CHECK(calc_run(s) == STEP_BAD_CODE); // a run stops on it
            CHILD_CHECK(s.pc == 0);
            CHILD_CHECK(ppzu_take_unkept() == 2);
        }
        {
            CalcState s;
            calc_clear(s);
            s.program[0] = 0x2C;
            s.ppzu_mode = PPZU_MODE_READ;
            s.ppzu_addr = 10000005.0;
            s.regs[15] = 10;
            CHILD_CHECK(calc_step(s) == STEP_OK);
            CHILD_CHECK(std::memcmp(s.program + 10, image.data(), 5) == 0);
            CHILD_CHECK(ppzu_take_unkept() == 0);
        }
        // The panel tells the user at start; a З keyed in sounds the four
        // refusal tones, and the calculator goes on.
        HeadlessHost host;
        PanelState& p = panel_state();
        panel_start_up(p);
        CHILD_CHECK(host.stdout_text() == ppzu_problem() + "\n");
        host.clear_tones();
        host.type("10000005AT|7\x1b");
        key_loop(p);
        CHILD_CHECK(p.live_state.x == 7.0);
        int refusal = 0;
        for (const auto& tone : host.tones())
            if (tone.frequency_hz == 300) ++refusal;
        CHILD_CHECK(refusal == 2); // 100, 300, 200, 300
        panel_shut_down();
        return CHILD_PASSED;
    });
    if (child == CHILD_SKIPPED) GTEST_SKIP() << "cannot run the check without root's rights";
    EXPECT_EQ(child, CHILD_PASSED) << "the child's check at line (status - 100) mod 150 failed";
    EXPECT_EQ(read_bytes(PPZU_FILE_NAME), image);
    EXPECT_EQ(listing("."), std::set<std::string>{PPZU_FILE_NAME});
}

} // namespace
} // namespace mk52::faults
