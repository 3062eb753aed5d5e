// The runner gives exactly what the calculator's own С/П gives: each program
// run on the headless host by its key, and by batch_run, from the same
// registers and stack.
#include "engine/ppzu.h"
#include "panel/display.h"
#include "run_programs.h"
#include "tests/panel/panel_test_support.h"
#include "tools/batch_run.h"
#include "tools/display_text.h"
#include "tools/number_typing.h"

#include <bit>
#include <cstring>

namespace mk52::test {
namespace {

bool same_bits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

::testing::AssertionResult same_state(const CalcState& a, const CalcState& b) {
    auto differ = [](const char* what) { return ::testing::AssertionFailure() << what; };
    if (a.pc != b.pc) return differ("pc") << " " << a.pc << " vs " << b.pc;
    if (std::memcmp(a.program, b.program, sizeof a.program) != 0) return differ("program");
    for (int r = 0; r < REGISTER_COUNT; ++r)
        if (!same_bits(a.regs[r], b.regs[r]))
            return differ("register ") << r << ": " << a.regs[r] << " vs " << b.regs[r];
    const double ax[] = {a.x, a.y, a.z, a.t, a.x1, a.ppzu_addr};
    const double bx[] = {b.x, b.y, b.z, b.t, b.x1, b.ppzu_addr};
    for (int i = 0; i < 6; ++i)
        if (!same_bits(ax[i], bx[i]))
            return differ("X Y Z T X1 ppzu_addr: ") << i << ": " << ax[i] << " vs " << bx[i];
    if (a.ret_depth != b.ret_depth) return differ("ret_depth");
    for (int i = 0; i < RETURN_STACK_DEPTH; ++i)
        if (a.ret_stack[i] != b.ret_stack[i]) return differ("ret_stack");
    if (a.entry_pos != b.entry_pos || a.run_limit != b.run_limit || a.angle_mode != b.angle_mode ||
        a.ppzu_mode != b.ppzu_mode)
        return differ("entry_pos, run_limit or switches");
    return ::testing::AssertionSuccess();
}

// A cleared calculator with the case's program, registers, X and angle.
CalcState setup_of(const RunCase& c) {
    CalcState s;
    calc_clear(s);
    std::copy(c.codes.begin(), c.codes.end(), s.program);
    for (const auto& [r, v] : c.regs)
        s.regs[r] = v;
    s.x = c.x;
    s.angle_mode = c.angle_mode;
    s.pc = c.from;
    return s;
}

using RunnerAgrees = PanelTest;

TEST_F(RunnerAgrees, WithTheCalculatorsOwnRun) {
    for (const RunCase& c : RUN_CASES) {
        SCOPED_TRACE(c.name);
        start();
        // As a load and the keys would leave the calculator: the program in
        // program memory at its address, registers, X and the angle switch
        // in the live state.
        const CalcState setup = setup_of(c);
        std::memcpy(p.program_state.program, setup.program, sizeof setup.program);
        p.program_state.pc = setup.pc;
        std::memcpy(p.live_state.regs, setup.regs, sizeof setup.regs);
        p.live_state.x = setup.x;
        p.live_state.angle_mode = setup.angle_mode;
        ASSERT_TRUE(keys("G")); // С/П; the loop waits for the next key afterwards
        // The run's state; the live state is its copy but for the address,
        // which the display of X sets to 0.
        const CalcState calculator = p.program_state;
        panel_shut_down();

        const RunOutcome run = batch_run(setup);
        EXPECT_EQ(run.end == BatchEnd::Limit, false);
        EXPECT_TRUE(same_state(run.state, calculator));
    }
}

// The same with everything typed: the README's keys for its example.
TEST_F(RunnerAgrees, WithTheReadmeKeys) {
    start();
    std::copy(QUADRATIC.begin(), QUADRATIC.end(), p.program_state.program);
    ASSERT_TRUE(keys("5\\M16M2G"));
    EXPECT_EQ(display_trimmed(), " 3");
    CalcState setup;
    calc_clear(setup);
    std::copy(QUADRATIC.begin(), QUADRATIC.end(), setup.program);
    setup.regs[1] = -5.0;
    setup.regs[2] = 6.0;
    // Keyed, 6 was still in X and Y when С/П ran; the program does not read
    // them before it replaces them, so only Z and T can tell.
    setup.x = 6.0;
    setup.y = -5.0;
    const RunOutcome run = batch_run(setup);
    EXPECT_TRUE(same_state(run.state, p.program_state));
}

// A number typed at a С/П stop and С/П again, as --input does it, and the
// display it leaves: 00 С/П, + , БП 00 adds each number typed.
TEST_F(RunnerAgrees, WhenNumbersAreTypedAtTheStops) {
    const std::vector<uint8_t> adder = {0x50, 0x10, 0x51, 0x00};
    start();
    std::copy(adder.begin(), adder.end(), p.program_state.program);
    p.live_state.x = 2.0;
    ASSERT_TRUE(keys("G12.5\\G3G"));
    CalcState setup;
    calc_clear(setup);
    std::copy(adder.begin(), adder.end(), setup.program);
    setup.x = 2.0;
    RunOutcome run = batch_run(setup);
    for (const char* typed : {"-12.5", "3"}) {
        CalcState next = run.state;
        ASSERT_TRUE(type_number(next, typed));
        run = batch_continue(next, DEFAULT_STEP_LIMIT);
    }
    EXPECT_TRUE(same_state(run.state, p.program_state));
    EXPECT_EQ(display_trimmed(), " " + display_text(run.state.x, false));
}

TEST(DisplayText, HexAsTheFaceShowsIt) {
    struct Case {
        double x;
        const char* shown;
    };
    for (const Case& c : {Case{0.0, "0"}, Case{-1.0, "FFFFFFFF"}, Case{255.9, "FF"},
                          Case{-255.9, "FFFFFF01"}, Case{4294967296.0 + 7, "7"}, Case{1e30, "0"}})
        EXPECT_EQ(display_text(c.x, true), c.shown) << c.x;
}

} // namespace
} // namespace mk52::test
