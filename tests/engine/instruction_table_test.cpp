// The instruction table against what the step and the run loop do: every
// row's group, operand, register rule and fast form must be what its code
// does, so that a wrong row shows here and not only in a random program.
#include "engine/calc_step.h"
#include "engine/decoded_program.h"
#include "engine/instruction_table.h"
#include "engine_test_support.h"

#include <cstdint>

namespace mk52 {
namespace {

using test::EngineTest;
using test::fresh;

constexpr uint16_t AT = 10;    // where the code under test stands
constexpr uint8_t TARGET = 20; // its operand cell

uint64_t bits(double v) {
    return test::bits_of(v);
}

// A state in which every code with a meaning can execute: X and Y nonzero,
// each register a valid index and target, room on the return stack.
CalcState ready(uint8_t code, uint16_t at = AT) {
    CalcState s = fresh();
    s.x = 3.0;
    s.y = 2.0;
    for (int r = 0; r < REGISTER_COUNT; ++r)
        s.regs[r] = 5.0; // a register index and an address
    s.program[at] = code;
    if (at + 1 < PROGRAM_SIZE) s.program[at + 1] = TARGET;
    s.pc = at;
    s.run_limit = 255;
    return s;
}

void expect_same(const CalcState& a, const CalcState& b, uint8_t code) {
    EXPECT_EQ(a.pc, b.pc) << int(code);
    EXPECT_EQ(bits(a.x), bits(b.x)) << int(code);
    EXPECT_EQ(bits(a.y), bits(b.y)) << int(code);
    EXPECT_EQ(bits(a.z), bits(b.z)) << int(code);
    EXPECT_EQ(bits(a.x1), bits(b.x1)) << int(code);
    EXPECT_EQ(a.ret_depth, b.ret_depth) << int(code);
    for (int r = 0; r < REGISTER_COUNT; ++r)
        EXPECT_EQ(bits(a.regs[r]), bits(b.regs[r])) << int(code) << " R" << r;
}

TEST(InstructionTable, TheIndexFindsEachCodesOwnRow) {
    int named = 0;
    for (int c = 0; c < 256; ++c) {
        const InstructionRow* row = instruction_row(static_cast<uint8_t>(c));
        EXPECT_EQ(row != nullptr, instruction_known(static_cast<uint8_t>(c))) << c;
        if (row == nullptr) continue;
        ++named;
        EXPECT_GE(c, row->code);
        EXPECT_LE(c, row->code + (row->per_register ? 15 : 0)) << c;
        EXPECT_EQ(instruction_family(static_cast<uint8_t>(c)), row->per_register && c == row->code);
    }
    // Every code but 0x1F, 0x2D..0x2F, 0x3C..0x3F, 0x5F and 0xF0..0xFF.
    EXPECT_EQ(named, 256 - 1 - 3 - 4 - 1 - 16);
}

// The step refuses exactly the codes without a meaning, and then changes
// nothing but the end of number entry; every other code, run by the run
// loop's fast form, ends in the state the step gives.
TEST_F(EngineTest, EveryCodeIsRefusedOnlyWithoutAMeaningAndRunsAsItSteps) {
    for (int c = 0; c < 256; ++c) {
        const uint8_t code = static_cast<uint8_t>(c);
        if (code == CODE_PPZU_TRANSFER) continue; // a transfer: ppzu_test
        const InstructionRow* row = instruction_row(code);
        const bool meaningless = row == nullptr || row->group == CodeGroup::Refused;
        random_reset();
        CalcState stepped = ready(code);
        const StepResult step_result = calc_step(stepped);
        EXPECT_EQ(step_result == STEP_BAD_CODE, meaningless) << c;
        if (meaningless) {
            expect_same(stepped, ready(code), code);
            continue;
        }
        random_reset();
        CalcState run = ready(code);
        StepResult run_result = STEP_OK;
        calc_run_budget(run, 1, &run_result);
        EXPECT_EQ(run_result, step_result) << c;
        expect_same(run, stepped, code);
    }
}

// In the last cell a two-cell code has no operand: refused, and decoded to
// the step.
TEST_F(EngineTest, OnlyTwoCellCodesAreRefusedInTheLastCell) {
    for (int n = 0; n < INSTRUCTION_ROW_COUNT; ++n) {
        const InstructionRow& row = INSTRUCTION_ROWS[n];
        if (row.group == CodeGroup::Refused || row.code == CODE_PPZU_TRANSFER) continue;
        CalcState s = ready(row.code, PROGRAM_SIZE - 1);
        EXPECT_EQ(calc_step(s) == STEP_BAD_CODE, row.takes_address) << int(row.code);
        const DecodedOp o = decode_op(s.program, PROGRAM_SIZE - 1, DECODED_SIZE);
        if (row.takes_address) {
            EXPECT_EQ(o.kind, OP_GENERAL) << int(row.code);
        }
    }
}

// К БП, К ПП, К x≠0, К x≥0 r: R0..R3 down, R4..R6 up, the others untouched
// (-0 stays -0); К x<0 and К x=0 r always down. The target is taken first.
TEST_F(EngineTest, IndirectJumpsChangeTheirRegisterByTheRule) {
    for (int n = 0; n < INSTRUCTION_ROW_COUNT; ++n) {
        const InstructionRow& row = INSTRUCTION_ROWS[n];
        if (row.rule != RegisterRule::AddressChange && row.rule != RegisterRule::CountDown)
            continue;
        for (int r = 0; r < REGISTER_COUNT; ++r) {
            const uint8_t code = static_cast<uint8_t>(row.code + r);
            for (double before : {-0.0, 30.0}) {
                double expected = before - 1.0;
                if (row.rule == RegisterRule::AddressChange) {
                    const AddressChange change = address_register_change(r);
                    EXPECT_EQ(change, r <= 3   ? AddressChange::Down
                                      : r <= 6 ? AddressChange::Up
                                               : AddressChange::Keep);
                    if (change == AddressChange::Up) expected = before + 1.0;
                    if (change == AddressChange::Keep) expected = before;
                }
                CalcState stepped = ready(code);
                stepped.regs[r] = before;
                CalcState run = stepped;
                EXPECT_EQ(calc_step(stepped), STEP_OK) << int(code);
                EXPECT_EQ(bits(stepped.regs[r]), bits(expected)) << int(code) << " from " << before;
                // Went on, or to the target R[r] held before its change.
                EXPECT_TRUE(stepped.pc == AT + 1 || stepped.pc == static_cast<uint16_t>(before))
                    << int(code) << " to " << stepped.pc;
                StepResult result = STEP_OK;
                calc_run_budget(run, 1, &result);
                EXPECT_EQ(bits(run.regs[r]), bits(expected)) << int(code) << " from " << before;
                expect_same(run, stepped, code);
            }
        }
    }
}

// L0..L3 count down R0..R3 and touch no other register; no other code has
// a loop register.
TEST_F(EngineTest, LoopsCountTheirOwnRegister) {
    int loops = 0;
    for (int c = 0; c < 256; ++c) {
        const uint8_t code = static_cast<uint8_t>(c);
        const InstructionRow* row = instruction_row(code);
        const bool is_loop = row != nullptr && row->rule == RegisterRule::Loop;
        EXPECT_EQ(loop_register(code) >= 0, is_loop) << c;
        if (!is_loop) continue;
        ++loops;
        CalcState s = ready(code);
        EXPECT_EQ(calc_step(s), STEP_OK);
        EXPECT_EQ(s.pc, TARGET);
        for (int r = 0; r < REGISTER_COUNT; ++r)
            EXPECT_EQ(s.regs[r], r == loop_register(code) ? 4.0 : 5.0) << c << " R" << r;
    }
    EXPECT_EQ(loops, 4);
}

} // namespace
} // namespace mk52
