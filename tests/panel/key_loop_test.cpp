#include "panel_test_support.h"

#include "engine/ppzu.h"
#include "input/keyboard.h"
#include "panel/display.h"
#include "tests/state_bits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace mk52::test {
namespace {

struct KeyLoop : PanelTest {
    // The four-tone refusals heard since the tones were last cleared.
    int refusals() const {
        const auto& t = host.tones();
        int n = 0;
        for (std::size_t i = 0; i + 3 < t.size(); ++i)
            if (t[i].frequency_hz == 100 && t[i + 1].frequency_hz == 300 &&
                t[i + 2].frequency_hz == 200 && t[i + 3].frequency_hz == 300) {
                ++n;
                i += 3;
            }
        return n;
    }
    // Starts afresh (a new session of the program).
    void restart() {
        panel_shut_down();
        host.clear_tones();
        start();
    }
    // Keys the program in programming mode from address 0 and returns to
    // automatic mode with the address back at 0.
    void program(std::string_view typed) {
        ASSERT_TRUE(keys("FE"));
        ASSERT_TRUE(keys(typed));
        ASSERT_TRUE(keys("F\\B"));
        ASSERT_EQ(p.live_state.prog_mode, 0);
    }
};

TEST_F(KeyLoop, FPrefixedDigitExecutesInAutomaticAndStoresInProgramming) {
    start();
    ASSERT_TRUE(keys("F7"));
    EXPECT_EQ(code_echo(), "1C");
    EXPECT_EQ(p.prefix_f + p.prefix_k, 0);

    ASSERT_TRUE(keys("FEF7"));
    EXPECT_EQ(p.program_state.program[0], 0x1C);
    EXPECT_EQ(p.program_state.pc, 1);
    EXPECT_EQ(p.prefix_f + p.prefix_k, 0);
    EXPECT_EQ(display(), " 1C             001 ");
}

TEST_F(KeyLoop, RefusedKeyAfterKKeepsThePrefix) {
    start();
    ASSERT_TRUE(keys("K0"));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(p.prefix_k, 1);
    ASSERT_TRUE(keys("7"));
    EXPECT_EQ(code_echo(), "34");
    EXPECT_EQ(p.prefix_k, 0);
}

TEST_F(KeyLoop, IndirectKeysTakeARegisterKeyAndLoseARefusedOne) {
    start();
    ASSERT_TRUE(keys("KLE"));
    EXPECT_EQ(code_echo(), "8C");
    EXPECT_EQ(p.prefix_k, 0);

    host.clear_tones();
    ASSERT_TRUE(keys("KLZ"));
    EXPECT_EQ(refusals(), 1); // Z is not read a second time
    EXPECT_EQ(p.prefix_k, 1);
    ASSERT_TRUE(keys("3"));
    EXPECT_EQ(code_echo(), "30");
}

TEST_F(KeyLoop, StoreAndRecallNameRegistersByKey) {
    start();
    ASSERT_TRUE(keys("5M*"));
    EXPECT_EQ(code_echo(), "4F");
    EXPECT_EQ(p.live_state.regs[15], 5.0);
    ASSERT_TRUE(keys("7MSCRS"));
    EXPECT_EQ(code_echo(), "6E");
    EXPECT_EQ(p.live_state.x, 7.0); // R14 back in X after Cx
    host.clear_tones();
    ASSERT_TRUE(keys("MA"));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(p.prefix_f + p.prefix_k, 0);
    EXPECT_EQ(p.live_state.x, 7.0);
}

TEST_F(KeyLoop, PanelTogglesLeaveThePrefixAlone) {
    start();
    ASSERT_TRUE(keys("FD"));
    EXPECT_EQ(p.display_switch, 2);
    EXPECT_EQ(p.prefix_f, 1);
    ASSERT_TRUE(keys("NO"));
    EXPECT_EQ(ppzu_bank(), 2);
    EXPECT_EQ(p.power_switch, 2);
    EXPECT_EQ(p.prefix_f, 1);
    ASSERT_TRUE(keys("DNO"));
    EXPECT_EQ(p.display_switch + ppzu_bank() + p.power_switch, 0);
}

TEST_F(KeyLoop, SwitchKeysStepTheirSwitchesOnlyWithoutAPrefix) {
    start();
    ASSERT_TRUE(keys("TTYU"));
    EXPECT_EQ(p.live_state.ppzu_mode, 2);
    EXPECT_EQ(p.live_state.angle_mode, 1);
    EXPECT_EQ(p.live_state.dp_switch, 2);
    ASSERT_TRUE(keys("TYYU"));
    EXPECT_EQ(p.live_state.ppzu_mode, 0);
    EXPECT_EQ(p.live_state.angle_mode, 0);
    EXPECT_EQ(p.live_state.dp_switch, 0);
    ASSERT_TRUE(keys("FT"));
    EXPECT_EQ(p.live_state.ppzu_mode, 0);
    EXPECT_EQ(p.prefix_f, 0);
}

TEST_F(KeyLoop, ExponentFieldShowsTheLastTwoDigits) {
    struct Case {
        const char* typed;
        const char* field;
    };
    const Case cases[] = {{"5E", "00"}, {"5E1", "01"}, {"5E12", "12"}, {"5E123", "23"}};
    for (const Case& c : cases) {
        restart();
        ASSERT_TRUE(keys(c.typed));
        EXPECT_EQ(cells(DISPLAY_SCREEN_ROW, FACE_LEFT + 21, 2), c.field) << c.typed;
        EXPECT_EQ(host.attribute_at(DISPLAY_SCREEN_ROW, FACE_LEFT + 21), 0x0A);
    }
}

TEST_F(KeyLoop, ExponentScalesXAndTheEndingKeyActsNext) {
    start();
    ASSERT_TRUE(keys("2S5E12+"));
    EXPECT_EQ(p.live_state.x, 2.0 + 5e12);
    EXPECT_EQ(code_echo(), "10");
    EXPECT_EQ(display_trimmed(), " 5E+012");

    restart();
    ASSERT_TRUE(keys("5ES"));
    EXPECT_EQ(p.live_state.x, 5.0);
    EXPECT_EQ(p.live_state.y, 5.0);

    // In programming mode ВП is an ordinary code.
    ASSERT_TRUE(keys("FEE"));
    EXPECT_EQ(p.program_state.program[0], 0x0C);
}

TEST_F(KeyLoop, EscEndingAnExponentQuits) {
    start();
    host.type("5E2");
    host.type_key(KEY_ESC);
    EXPECT_FALSE(loop());
    EXPECT_EQ(p.live_state.x, 500.0);
}

TEST_F(KeyLoop, AddressEntryTakesTwoDigits) {
    start();
    ASSERT_TRUE(keys("L42"));
    EXPECT_EQ(p.program_state.pc, 42);
    host.clear_tones();
    ASSERT_TRUE(keys("L4X"));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(p.program_state.pc, 42);
    host.clear_tones();
    host.type("L");
    host.type_key(KEY_ESC); // refused like any non-digit, not a quit
    EXPECT_TRUE(loop());
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(p.program_state.pc, 42);
    ASSERT_TRUE(keys("B"));
    EXPECT_EQ(p.program_state.pc, 0);
}

TEST_F(KeyLoop, ProgrammingDisplayWrapsTheAddressBothWays) {
    start();
    ASSERT_TRUE(keys("FE*K7"));
    EXPECT_EQ(display(), " 34 12          002 ");
    ASSERT_TRUE(keys("<<<"));
    EXPECT_EQ(display(), " 00 00 00       255 "); // steps 254, 253, 252
    ASSERT_TRUE(keys("9"));
    EXPECT_EQ(p.program_state.program[255], 0x09);
    EXPECT_EQ(display(), "                000 ");
    EXPECT_EQ(p.program_state.pc, 0);
}

TEST_F(KeyLoop, AddressKeysMoveTheProgramAddressInAutomaticModeUnwrapped) {
    start();
    ASSERT_TRUE(keys("<"));
    EXPECT_EQ(p.program_state.pc, 0xFFFF);
    ASSERT_TRUE(keys(">>"));
    EXPECT_EQ(p.program_state.pc, 1);
}

TEST_F(KeyLoop, RunCopiesRegistersInAndTheWholeStateBack) {
    start();
    program("*G"); // × then С/П
    ASSERT_TRUE(keys("3S4M7G"));
    EXPECT_EQ(p.live_state.x, 12.0);
    EXPECT_EQ(p.program_state.x, 12.0);
    EXPECT_EQ(p.program_state.regs[7], 4.0);
    EXPECT_EQ(p.program_state.pc, 2);
    EXPECT_EQ(p.live_state.program[1], 0x50); // the program memory came back too
    EXPECT_EQ(display_trimmed(), " 12");
}

TEST_F(KeyLoop, RunAtOrPastTheLimitRunsNothingButStillCopiesBack) {
    start();
    program("*G");
    ASSERT_TRUE(keys("<5G"));
    EXPECT_EQ(p.program_state.pc, 0xFFFF);
    EXPECT_EQ(p.live_state.x, 5.0);
    EXPECT_EQ(p.live_state.program[0], 0x12); // was the scratch cell holding 05
    ASSERT_TRUE(keys("L99" + std::string(156, '>') + "G"));
    EXPECT_EQ(p.program_state.pc, 255);
    EXPECT_EQ(p.live_state.x, 5.0);
}

TEST_F(KeyLoop, SingleStepRunsOneInstructionOnTheLiveRegisters) {
    start();
    program("*+");
    ASSERT_TRUE(keys("3S4P")); // X 4, Y 3, Z 3 (a digit after В↑ lifts)
    EXPECT_EQ(p.live_state.x, 12.0);
    EXPECT_EQ(p.program_state.pc, 1);
    ASSERT_TRUE(keys("P"));
    EXPECT_EQ(p.live_state.x, 15.0);
    EXPECT_EQ(p.program_state.pc, 2);
}

TEST_F(KeyLoop, SingleStepsAndRunsFarOutsideProgramMemoryDoNothing) {
    start();
    program("*G");
    ASSERT_TRUE(keys("3S4"));
    const CalcState before = p.live_state;
    for (const std::string& typed :
         {std::string("<P"), std::string("<G"), "L99" + std::string(160, '>') + "P"}) {
        ASSERT_TRUE(keys(typed));
        EXPECT_EQ(p.live_state.x, before.x) << typed;
        EXPECT_EQ(p.live_state.y, before.y) << typed;
    }
    EXPECT_EQ(p.program_state.program[0], 0x12);
    EXPECT_EQ(p.program_state.program[1], 0x50);
}

// A program that never stops: 1 + БП 00, counting in X.
constexpr const char* RUNAWAY = "1+L0";

TEST_F(KeyLoop, CSlashPStopsARunawayProgram) {
    start();
    program(RUNAWAY);
    ASSERT_TRUE(keys("GG"));
    // The count is in X, or in Y when it stopped right after the 1.
    auto count = [this] { return std::max(p.live_state.x, p.live_state.y); };
    EXPECT_GT(count(), 100.0); // it did run for a while
    // Stopped on an instruction, never on the jump's operand.
    EXPECT_TRUE(p.program_state.pc == 0 || p.program_state.pc == 1 || p.program_state.pc == 2)
        << p.program_state.pc;
    EXPECT_EQ(p.live_state.pc, 0); // the display's automatic pc
    EXPECT_EQ(p.live_state.program[2], 0x51);
    // С/П again continues where it stopped; the count goes on.
    const double before = count();
    ASSERT_TRUE(keys("GG"));
    EXPECT_GT(count(), before);
}

TEST_F(KeyLoop, EscStopsARunawayProgramAndKeepsEverything) {
    start();
    program(RUNAWAY);
    ASSERT_TRUE(keys("5M3G\x1b")); // R3 = 5, run, Esc
    EXPECT_GT(std::max(p.live_state.x, p.live_state.y), 100.0);
    EXPECT_EQ(p.live_state.regs[3], 5.0);
    EXPECT_EQ(p.program_state.program[2], 0x51);
    EXPECT_EQ(p.live_state.program[2], 0x51);
    // Esc with no run going quits, as ever.
    EXPECT_FALSE(keys("\x1b"));
}

// A stop by key ends number entry as a С/П code does: the run below is
// nearly all digits (1, then zeros, then БП 00), so it is almost surely
// stopped in the middle of a number.
TEST_F(KeyLoop, AStopByKeyEndsNumberEntry) {
    start();
    uint8_t* m = p.program_state.program;
    m[0] = 0x01;
    m[200] = 0x51; // БП 00; cells 1 to 199 and 201 are 0
    for (const char* stop : {"G", "\x1b"}) {
        ASSERT_TRUE(keys(std::string("G") + stop));
        const double stopped = p.live_state.x;
        ASSERT_TRUE(keys("9"));
        EXPECT_EQ(p.live_state.x, 9.0) << stop;
        EXPECT_EQ(p.live_state.y, stopped) << stop;
        ASSERT_TRUE(keys("C")); // Cx, so the next run starts from a clear X
    }
}

// ↑↓ keyed in automatic mode moves bytes between the ППЗУ and the program
// memory, the one that programming mode shows and С/П runs.
TEST_F(KeyLoop, PpzuKeyWritesAndReadsTheProgramMemory) {
    start();
    program("*G");                    // × С/П: 12 50
    ASSERT_TRUE(keys("10000002AT|")); // А↑ 0000 002, switch on З, ↑↓
    std::ifstream image("PPZU.MKL", std::ios::binary);
    char bytes[3] = {};
    image.read(bytes, 3);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x12);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x50);
    EXPECT_EQ(bytes[2], 0);                      // only the two bytes asked for
    EXPECT_EQ(p.program_state.program[0], 0x12); // the key wrote nothing there

    // Read back into a cleared program memory, at R15 = 3.
    std::memset(p.program_state.program, 0, PROGRAM_SIZE);
    ASSERT_TRUE(keys("3M*10000002AT|"));
    EXPECT_EQ(p.program_state.program[3], 0x12);
    EXPECT_EQ(p.program_state.program[4], 0x50);
    EXPECT_EQ(p.program_state.program[0], 0x00);
    EXPECT_EQ(p.program_state.program[5], 0x00);
    ASSERT_TRUE(keys("FE>>>>>"));
    EXPECT_EQ(display(), " 50 12 00       005 ");
    ASSERT_TRUE(keys("F\\L036S7G")); // from address 03: 6 × 7
    EXPECT_EQ(p.live_state.x, 42.0);
}

TEST_F(KeyLoop, KeysTypedDuringARunWaitInOrder) {
    start();
    program("SL0"); // В↑, БП 00
    ASSERT_TRUE(keys("G78G"));
    EXPECT_EQ(p.live_state.x, 78.0);
    EXPECT_EQ(key_echo(), "8");
}

TEST_F(KeyLoop, UnknownKeysAreRefusedAndChangeNothing) {
    start();
    ASSERT_TRUE(keys("12S3"));
    const PanelState before = p;
    const std::vector<std::string> screen = host.screen_lines();
    host.clear_tones();
    // Each after the last one's refusal has ended, so each is heard.
    host.type("Z");
    host.pause(400);
    host.type_key(KEY_F6 + 1); // F7
    host.pause(400);
    host.type_utf8("Ж");
    ASSERT_TRUE(loop());
    EXPECT_EQ(refusals(), 3);
    EXPECT_TRUE(same_state_bits(p.live_state, before.live_state));
    EXPECT_TRUE(same_state_bits(p.program_state, before.program_state));
    EXPECT_EQ(p.prefix_f + p.prefix_k, 0);
    std::vector<std::string> now = host.screen_lines();
    // Only the key echo differs.
    for (std::size_t r = 0; r < now.size(); ++r)
        if (r != 3) {
            EXPECT_EQ(now[r], screen[r]) << r;
        }
}

TEST_F(KeyLoop, UnusedFunctionKeysChangeNothing) {
    start();
    ASSERT_TRUE(keys("F4S"));
    const PanelState before = p;
    for (KeyCode k : {KEY_F1, KEY_F5, KEY_F6})
        host.type_key(k);
    ASSERT_TRUE(loop());
    EXPECT_TRUE(same_state_bits(p.live_state, before.live_state));
    EXPECT_TRUE(same_state_bits(p.program_state, before.program_state));
    EXPECT_EQ(p.prefix_f + p.prefix_k, 0);
    EXPECT_EQ(key_echo(), "@"); // the low byte of F6, 320
}

TEST_F(KeyLoop, EveryAcceptedKeyClicksAndARefusalSoundsFourTones) {
    start();
    host.clear_tones();
    ASSERT_TRUE(keys("7"));
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.tones()[0].frequency_hz, 100u);
    EXPECT_EQ(host.tones()[0].length_ms, 75u);

    host.clear_tones();
    ASSERT_TRUE(keys("Z"));
    const uint32_t expected[] = {100, 100, 300, 200, 300};
    ASSERT_EQ(host.tones().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(host.tones()[i].frequency_hz, expected[i]) << i;
        EXPECT_EQ(host.tones()[i].length_ms, 75u) << i;
    }
    // One after the other, never overlapping.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_GE(host.tones()[i].start_ms, host.tones()[i - 1].start_ms + 75) << i;
}

// A refusal does not hold up the keys after it either: they act while it
// sounds, and refused keys among them share it.
TEST_F(KeyLoop, KeysDuringARefusalActAtOnceAndShareIt) {
    start();
    host.clear_tones();
    const uint32_t t0 = host.now_ms();
    host.type("Z1 2");
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 12");
    EXPECT_EQ(refusals(), 1);
    const uint32_t expected[] = {100, 100, 300, 200, 300}; // the click, one refusal
    ASSERT_EQ(host.tones().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(host.tones()[i].frequency_hz, expected[i]) << i;
        EXPECT_EQ(host.tones()[i].start_ms, t0 + 75 * i) << i;
    }
}

// A key acts at once, its click heard afterwards while the next keys are
// read: a key during a click is taken when it comes and shares that click;
// one after the click's end gets its own.
TEST_F(KeyLoop, KeysDuringAClickActAtOnceAndShareIt) {
    start();
    host.clear_tones();
    const uint32_t t0 = host.now_ms();
    host.type("1");
    host.pause(10);
    host.type("2");
    host.pause(70);
    host.type("3");
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 123");
    ASSERT_EQ(host.tones().size(), 2u);
    EXPECT_EQ(host.tones()[0].start_ms, t0);
    EXPECT_EQ(host.tones()[0].length_ms, 75u);
    EXPECT_EQ(host.tones()[1].start_ms, t0 + 80); // 3 came at 80 ms, not after two clicks
    EXPECT_EQ(host.tones()[1].length_ms, 75u);

    // Typed ahead, all at once: every key acts, one click for them all.
    host.clear_tones();
    ASSERT_TRUE(keys("C4S5+"));
    EXPECT_EQ(display_trimmed(), " 9");
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.tones()[0].length_ms, 75u);
}

// Esc quits only once its click has sounded, so nothing is cut off.
TEST_F(KeyLoop, TheQuittingKeyIsHeardWhole) {
    start();
    host.clear_tones();
    host.type("7");
    host.type_key(KEY_ESC);
    ASSERT_FALSE(loop());
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.tones()[0].length_ms, 75u);
    EXPECT_FALSE(speaker_on());
}

TEST_F(KeyLoop, F3SavesAndF4LoadsTheProgramMemory) {
    start();
    program("*G");
    host.type_key(KEY_F3);
    host.type("PROG\r");
    ASSERT_TRUE(loop());
    ASSERT_TRUE(std::filesystem::exists("PROG.MKC"));
    EXPECT_EQ(std::filesystem::file_size("PROG.MKC"), 262u);

    ASSERT_TRUE(keys("FE7F\\>>"));
    EXPECT_EQ(p.program_state.program[0], 0x07);
    host.type_key(KEY_F4);
    host.type("PROG\r");
    ASSERT_TRUE(loop());
    EXPECT_EQ(p.program_state.program[0], 0x12);
    EXPECT_EQ(p.program_state.program[1], 0x50);
    EXPECT_EQ(p.program_state.pc, 0);
    // The dialog has gone and the face is back.
    ASSERT_TRUE(keys("3S4G"));
    EXPECT_EQ(display_trimmed(), " 12");
}

// Whatever is typed, the program neither crashes nor hangs, the display
// always shows readable text, and Esc still quits.
TEST_F(KeyLoop, RandomTypingAlwaysLeavesAReadableDisplayAndQuits) {
    const std::string alphabet = "0123456789.\\ECS+-*/\tA|MRGLBP<>FKTYUDNOZx ";
    for (unsigned seed = 1; seed <= 12; ++seed) {
        restart();
        host.set_fallback_key(KEY_ESC);
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        for (int i = 0; i < 300; ++i) {
            host.type(std::string(1, alphabet[pick(random)]));
            if (i % 50 == 49) host.type_key(KEY_F1);
        }
        // Typed last, so a run still going takes one of them as its stop.
        host.type("\x1b\x1b\x1b");
        EXPECT_FALSE(loop()) << "seed " << seed;
        redraw_panel(p);
        for (char c : display())
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "seed " << seed << ": " << display();
    }
}

// The keys typed during a run act after it in the order they were typed,
// also when the first of them starts an exponent: the key that ends the
// exponent comes next, before the keys typed after it.
TEST_F(KeyLoop, ExponentEndedByAKeyTypedDuringARunKeepsTheTypingOrder) {
    start();
    program(RUNAWAY);
    ASSERT_TRUE(keys("GE2S3G")); // run, then E 2 S 3 typed during it, then С/П
    // The run's X times 100, В↑, then the new number 3.
    EXPECT_EQ(p.live_state.x, 3.0);
    EXPECT_EQ(p.live_state.y, p.live_state.z);
    EXPECT_NE(p.live_state.y, 3.0);
}

// F2 is the window-move hot key: taken during a run, it waits like every
// other key instead of holding the run up until the next key is typed.
TEST_F(KeyLoop, F2DuringARunDoesNotHoldItUp) {
    start();
    program(RUNAWAY);
    host.type("G");
    host.type_key(KEY_F2);
    host.mouse_click(36, 19); // С/П while it runs
    ASSERT_TRUE(loop());
    EXPECT_GT(std::max(p.live_state.x, p.live_state.y), 100.0); // it ran and stopped
    EXPECT_EQ(p.live_state.program[2], 0x51);                   // the whole program state came back
    // Handed back after the run, F2 is taken by the keyboard layer as ever.
    EXPECT_EQ(keyboard_state().pending_count, 0);
    EXPECT_EQ(key_echo(), "G");
}

} // namespace
} // namespace mk52::test
