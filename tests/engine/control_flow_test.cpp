// Jumps, conditions, loops, calls and returns, direct and indirect, and the
// run loop with and without step budgets.
#include "engine_test_support.h"

#include <cmath>
#include <limits>

namespace mk52 {
namespace {

using test::EngineTest;
using test::fresh;
using test::load;
using test::run_from;

constexpr double NAN_V = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

StepResult step_at(CalcState& s, uint16_t pc) {
    s.pc = pc;
    return calc_step(s);
}

struct DirectCase {
    uint8_t code;
    double x;
    StepResult result;
    uint16_t pc; // after the step at address 10 with operand 40
};

TEST_F(EngineTest, DirectControlCodes) {
    const DirectCase cases[] = {
        {0x50, 0, STEP_STOP, 11},   {0x51, 0, STEP_OK, 40},     {0x54, 0, STEP_OK, 11},
        {0x57, 1, STEP_OK, 12},     {0x57, 0, STEP_OK, 40},  // x≠0
        {0x59, 0, STEP_OK, 12},     {0x59, -1, STEP_OK, 40}, // x≥0
        {0x5C, -1, STEP_OK, 12},    {0x5C, 0, STEP_OK, 40},  // x<0
        {0x5E, 0, STEP_OK, 12},     {0x5E, 2, STEP_OK, 40},  // x=0
        {0x57, NAN_V, STEP_OK, 12}, {0x5E, NAN_V, STEP_OK, 40},
    };
    for (const DirectCase& c : cases) {
        CalcState s = fresh();
        load(s, {c.code, 40}, 10);
        s.x = c.x;
        s.entry_pos = 0;
        EXPECT_EQ(step_at(s, 10), c.result) << std::hex << int(c.code) << " x " << c.x;
        EXPECT_EQ(s.pc, c.pc) << std::hex << int(c.code) << " x " << c.x;
        EXPECT_EQ(s.entry_pos, ENTRY_DONE);
    }
}

struct LoopCase {
    uint8_t code;
    int reg;
    double counter;
    uint16_t pc;
    double after;
};

TEST_F(EngineTest, LoopCodes) {
    const LoopCase cases[] = {
        {0x5D, 0, 3, 40, 2},     {0x5B, 1, 3, 40, 2},   {0x58, 2, 3, 40, 2},
        {0x5A, 3, 3, 40, 2},     {0x5D, 0, 1, 12, 0},   {0x5B, 1, 1, 12, 0},
        {0x58, 2, 1.5, 40, 0.5}, {0x5A, 3, 0.5, 12, 0}, {0x5D, 0, -3, 12, 0},
        {0x5D, 0, NAN_V, 12, 0},
    };
    for (const LoopCase& c : cases) {
        CalcState s = fresh();
        for (int r = 0; r < REGISTER_COUNT; ++r)
            s.regs[r] = 1;
        s.regs[c.reg] = c.counter;
        load(s, {c.code, 40}, 10);
        EXPECT_EQ(step_at(s, 10), STEP_OK);
        EXPECT_EQ(s.pc, c.pc) << std::hex << int(c.code) << " " << c.counter;
        EXPECT_EQ(s.regs[c.reg], c.after) << std::hex << int(c.code) << " " << c.counter;
        for (int r = 0; r < REGISTER_COUNT; ++r) {
            if (r != c.reg) {
                EXPECT_EQ(s.regs[r], 1.0) << "register " << r;
            }
        }
    }
}

TEST_F(EngineTest, LoopRunsItsBodyCounterTimes) {
    // R5 <- R5 + 1 as the body, then L0 back to the start.
    for (double n : {1.0, 3.0}) {
        CalcState s = fresh();
        load(s, {0x65, 0x01, 0x10, 0x45, 0x5D, 0x00, 0x50});
        s.regs[0] = n;
        EXPECT_EQ(run_from(s, 0), STEP_STOP);
        EXPECT_EQ(s.regs[5], n);
        EXPECT_EQ(s.regs[0], 0.0);
        EXPECT_EQ(s.pc, 7);
    }
}

struct IndirectCase {
    uint8_t code; // at address 10
    double reg;   // R[code & 15] before
    double x;
    uint16_t pc;
    double reg_after;
};

TEST_F(EngineTest, IndirectJumpsAndTheirRegisterRules) {
    const IndirectCase cases[] = {
        {0x74, 30.7, 1, 11, 31.7}, // К x≠0 4: goes on, R4 counts up anyway
        {0x74, 30.7, 0, 30, 31.7}, // jumps to the old integer part
        {0x73, 30, 0, 30, 29},     // R0..R3 count down
        {0x77, 30, 0, 30, 30},     // R7..R15 stay
        {0xE8, 40, 0, 11, 39},     // К x=0 8: down for every register
        {0xE8, 40, 1, 40, 39},          {0xC6, 50, -1, 11, 49}, // К x<0 6
        {0xC6, 50, 1, 50, 49},          {0x93, 50, 0, 11, 49},  // К x≥0 3
        {0x93, 50, -1, 50, 49},         {0x95, 50, -1, 50, 51},
        {0x88, 40, 0, 40, 40}, // К БП 8 leaves R8 alone
        {0x82, 2.9, 0, 2, 1.9},         {0x86, 100, 0, 100, 101},
        {0x80, -1, 0, 65535, -2},       {0x81, 65536 + 20, 0, 20, 65536 + 19},
        {0x81, -196603, 0, 5, -196604}, // modulo 65536 of a negative value
        {0x8A, NAN_V, 0, 65535, NAN_V}, // no address: beyond program memory
        {0x8A, INF, 0, 65535, INF},
    };
    for (const IndirectCase& c : cases) {
        CalcState s = fresh();
        int r = c.code & 15;
        s.regs[r] = c.reg;
        s.x = c.x;
        s.program[10] = c.code;
        SCOPED_TRACE(testing::Message()
                     << std::hex << int(c.code) << std::dec << " R " << c.reg << " X " << c.x);
        EXPECT_EQ(step_at(s, 10), STEP_OK);
        EXPECT_EQ(s.pc, c.pc);
        if (std::isnan(c.reg_after)) {
            EXPECT_TRUE(std::isnan(s.regs[r]));
        } else {
            EXPECT_EQ(s.regs[r], c.reg_after);
        }
        EXPECT_EQ(s.ret_depth, 0);
    }
}

TEST_F(EngineTest, CallAndReturnThroughTheStack) {
    // 0 ПП 5, 2 С/П, ..., 5 К НОП, 6 В/О.
    CalcState s = fresh();
    load(s, {0x53, 0x05, 0x50});
    load(s, {0x54, 0x52}, 5);
    EXPECT_EQ(run_from(s, 0), STEP_STOP);
    EXPECT_EQ(s.pc, 3);
    EXPECT_EQ(s.ret_depth, 0);

    // К ПП 4 at 10 pushes its own address; the return lands after it.
    s = fresh();
    s.program[10] = 0xA4;
    s.program[30] = 0x52;
    s.regs[4] = 30;
    EXPECT_EQ(step_at(s, 10), STEP_OK);
    EXPECT_EQ(s.pc, 30);
    EXPECT_EQ(s.regs[4], 31.0);
    ASSERT_EQ(s.ret_depth, 1);
    EXPECT_EQ(s.ret_stack[0], 10);
    EXPECT_EQ(calc_step(s), STEP_OK);
    EXPECT_EQ(s.pc, 11);
    EXPECT_EQ(s.ret_depth, 0);
}

TEST_F(EngineTest, ReturnWithEmptyStackGoesToAddressTwo) {
    CalcState s = fresh();
    s.program[40] = 0x52;
    EXPECT_EQ(step_at(s, 40), STEP_OK);
    EXPECT_EQ(s.pc, 2);
}

TEST_F(EngineTest, EleventhCallIsRefusedAndChangesNothing) {
    // ПП 0 at address 0 calls itself: ten calls fit, the eleventh does not.
    CalcState s = fresh();
    load(s, {0x53, 0x00});
    EXPECT_EQ(run_from(s, 0), STEP_BAD_CODE);
    EXPECT_EQ(s.pc, 0);
    ASSERT_EQ(s.ret_depth, RETURN_STACK_DEPTH);
    for (int i = 0; i < RETURN_STACK_DEPTH; ++i)
        EXPECT_EQ(s.ret_stack[i], 1);

    // The indirect call as well, and its register stays.
    s.program[10] = 0xA5;
    s.regs[5] = 20;
    EXPECT_EQ(step_at(s, 10), STEP_BAD_CODE);
    EXPECT_EQ(s.pc, 10);
    EXPECT_EQ(s.regs[5], 20.0);
    EXPECT_EQ(s.ret_depth, RETURN_STACK_DEPTH);
}

TEST_F(EngineTest, DamagedReturnDepthStaysInsideTheStack) {
    CalcState s = fresh();
    s.ret_depth = 500;
    s.ret_stack[RETURN_STACK_DEPTH - 1] = 7;
    s.program[0] = 0x52;
    EXPECT_EQ(step_at(s, 0), STEP_OK);
    EXPECT_EQ(s.pc, 8);
    EXPECT_EQ(s.ret_depth, RETURN_STACK_DEPTH - 1);
    s.ret_depth = -3;
    EXPECT_EQ(step_at(s, 0), STEP_OK);
    EXPECT_EQ(s.pc, 2);
}

TEST_F(EngineTest, TwoByteCodesInTheLastCellAreRefused) {
    for (uint8_t code : {0x51, 0x53, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E}) {
        CalcState s = fresh();
        s.program[255] = code;
        s.regs[0] = s.regs[1] = s.regs[2] = s.regs[3] = 5;
        EXPECT_EQ(step_at(s, 255), STEP_BAD_CODE) << std::hex << int(code);
        EXPECT_EQ(s.pc, 255);
        EXPECT_EQ(s.ret_depth, 0);
        EXPECT_EQ(s.regs[0] + s.regs[1] + s.regs[2] + s.regs[3], 20.0);
    }
}

TEST_F(EngineTest, StepBeyondProgramMemoryIsRefused) {
    for (uint16_t pc : {256, 300, 65535}) {
        CalcState s = fresh();
        s.x = 3;
        s.entry_pos = 2;
        EXPECT_EQ(step_at(s, pc), STEP_BAD_CODE);
        EXPECT_EQ(s.pc, pc);
        EXPECT_EQ(s.x, 3.0);
        EXPECT_EQ(s.entry_pos, 2);
    }
}

TEST_F(EngineTest, RunEndings) {
    // Off the end: empty memory is digit 0 until the limit.
    CalcState s = fresh();
    EXPECT_EQ(run_from(s, 0), STEP_OK);
    EXPECT_EQ(s.pc, 255);

    // Started at or past the limit: nothing runs.
    s = fresh();
    s.program[255] = 0x50;
    s.x = 4;
    EXPECT_EQ(run_from(s, 255), STEP_OK);
    EXPECT_EQ(s.pc, 255);
    EXPECT_EQ(s.x, 4.0);

    // An indirect jump to -1 ends the run with STEP_OK at 65535.
    s = fresh();
    s.program[0] = 0x80;
    s.regs[0] = -1;
    EXPECT_EQ(run_from(s, 0), STEP_OK);
    EXPECT_EQ(s.pc, 65535);

    // An error stops on its code, and running again repeats it.
    s = fresh();
    load(s, {0x01, 0x0D, 0x13, 0x50});
    EXPECT_EQ(run_from(s, 0), STEP_DIV_ZERO);
    EXPECT_EQ(s.pc, 2);
    EXPECT_EQ(run_from(s, 2), STEP_DIV_ZERO);
    EXPECT_EQ(s.pc, 2);

    // С/П leaves pc after itself; the next run continues there.
    s = fresh();
    load(s, {0x50, 0x07, 0x50});
    EXPECT_EQ(run_from(s, 0), STEP_STOP);
    EXPECT_EQ(s.pc, 1);
    s.run_limit = RUN_LIMIT_FULL;
    EXPECT_EQ(calc_run(s), STEP_STOP);
    EXPECT_EQ(s.x, 7.0);
    EXPECT_EQ(s.pc, 3);

    // A run limit above program memory stops on the first address beyond it.
    s = fresh();
    s.program[255] = 0x54;
    s.run_limit = 1000;
    s.pc = 255;
    EXPECT_EQ(calc_run(s), STEP_BAD_CODE);
    EXPECT_EQ(s.pc, 256);
}

bool same_state(const CalcState& a, const CalcState& b) {
    auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        if (a.program[i] != b.program[i]) return false;
    for (int i = 0; i < REGISTER_COUNT; ++i)
        if (!same(a.regs[i], b.regs[i])) return false;
    for (int i = 0; i < RETURN_STACK_DEPTH; ++i)
        if (a.ret_stack[i] != b.ret_stack[i]) return false;
    return a.pc == b.pc && same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.t, b.t) &&
           same(a.x1, b.x1) && a.ret_depth == b.ret_depth && a.entry_pos == b.entry_pos &&
           same(a.ppzu_addr, b.ppzu_addr);
}

// A program with loops that jump to themselves, a loop with a body, a call,
// arithmetic and a final stop.
CalcState budget_program() {
    CalcState s = fresh();
    load(s, {
                0x5D, 0x00,       // 00 L0 -> 00 (R0 = 25)
                0x65, 0x01, 0x10, // 02 ИП5 1 +
                0x45,             // 05 П5
                0x53, 0x20,       // 06 ПП 20
                0x5B, 0x02,       // 08 L1 -> 02 (R1 = 4)
                0x50,             // 0A С/П
            });
    load(s, {0x5A, 0x20, 0x52}, 0x20); // 20 L3 -> 20, В/О
    s.regs[0] = 25;
    s.regs[1] = 4;
    s.regs[3] = 6;
    s.run_limit = RUN_LIMIT_FULL;
    return s;
}

TEST_F(EngineTest, SlicedRunsMatchOneRun) {
    CalcState whole = budget_program();
    EXPECT_EQ(calc_run(whole), STEP_STOP);
    EXPECT_EQ(whole.regs[5], 4.0);

    // The steps the run takes, one at a time.
    CalcState stepped = budget_program();
    uint32_t step_count = 0;
    for (StepResult r = STEP_OK; r == STEP_OK && stepped.pc < stepped.run_limit; ++step_count)
        r = calc_step(stepped);
    EXPECT_TRUE(same_state(stepped, whole));

    for (uint32_t slice : {1u, 2u, 3u, 7u, 1000u}) {
        CalcState s = budget_program();
        StepResult r = 77;
        int calls = 0;
        uint32_t steps = 77, total = 0;
        while (!calc_run_budget(s, slice, &r, &steps)) {
            EXPECT_EQ(r, STEP_OK);
            EXPECT_EQ(steps, slice); // a budget that runs out was used up
            total += steps;
            ASSERT_LT(++calls, 10000);
        }
        total += steps;
        EXPECT_EQ(r, STEP_STOP) << "slice " << slice;
        EXPECT_TRUE(same_state(s, whole)) << "slice " << slice;
        EXPECT_EQ(total, step_count) << "slice " << slice;
    }
}

TEST_F(EngineTest, BudgetCountsEveryStep) {
    // A self-jumping loop still counts one step per repetition: after k steps
    // the counter is 10 - k.
    CalcState s = fresh();
    load(s, {0x5D, 0x00, 0x50});
    s.regs[0] = 10;
    s.run_limit = RUN_LIMIT_FULL;
    StepResult r = 77;
    EXPECT_FALSE(calc_run_budget(s, 5, &r));
    EXPECT_EQ(r, STEP_OK);
    EXPECT_EQ(s.regs[0], 5.0);
    EXPECT_EQ(s.pc, 0);
    EXPECT_FALSE(calc_run_budget(s, 0, &r));
    EXPECT_EQ(s.regs[0], 5.0);
    EXPECT_FALSE(calc_run_budget(s, 4, &r)); // counter 1 now; the exit is the next step
    EXPECT_EQ(s.regs[0], 1.0);
    EXPECT_FALSE(calc_run_budget(s, 1, &r));
    EXPECT_EQ(s.regs[0], 0.0);
    EXPECT_EQ(s.pc, 2);
    EXPECT_TRUE(calc_run_budget(s, 1, &r));
    EXPECT_EQ(r, STEP_STOP);
    EXPECT_EQ(s.pc, 3);

    // A single step never repeats the loop.
    s.regs[0] = 10;
    s.pc = 0;
    calc_step(s);
    EXPECT_EQ(s.regs[0], 9.0);
}

TEST_F(EngineTest, BudgetReportsARunThatEndsAtTheLimit) {
    CalcState s = fresh();
    s.pc = 250;
    s.run_limit = RUN_LIMIT_FULL;
    StepResult r = 77;
    uint32_t steps = 77;
    EXPECT_TRUE(calc_run_budget(s, 9, &r, &steps)); // the fifth step reaches the limit
    EXPECT_EQ(r, STEP_OK);
    EXPECT_EQ(s.pc, 255);
    EXPECT_EQ(steps, 5u);
    EXPECT_TRUE(calc_run_budget(s, 0, &r, &steps));
    EXPECT_EQ(steps, 0u);
}

} // namespace
} // namespace mk52
