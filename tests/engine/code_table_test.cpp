// The non-control codes: number entry, the stack moves, arithmetic,
// functions, conversions and the register families.
#include "engine/angles.h"
#include "engine_test_support.h"

#include <cmath>
#include <limits>
#include <vector>

namespace mk52 {
namespace {

using test::EngineTest;
using test::fresh;
using test::key;
using test::keys;

// Feeds key codes to the engine and compares the CalcState they leave: the stack, X1, the
// registers, the entry position and pc. Most tests walk a table and build a fresh state for each
// row, so rows cannot affect one another. A key runs from address 0, so pc is 1 after a one-byte
// code that succeeds and 0 after one that fails. The exponent tests instead put codes in program
// memory and call calc_step, since that code reads the cells after it.
constexpr double NAN_V = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST_F(EngineTest, FreshStateShowsZeroWithNumberComplete) {
    CalcState s = fresh();
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.ret_depth, 0);
    EXPECT_EQ(s.entry_pos, ENTRY_DONE);
    // The first digit lifts the stack before it is entered.
    s.x = 7.0;
    key(s, 0x04);
    EXPECT_EQ(s.x, 4.0);
    EXPECT_EQ(s.y, 7.0);
}

// entry_pos is 0 while whole digits are typed, 1 after the point and one more for each fraction
// digit: 1.25 ends at 3 and 0.5 at 2. ENTRY_DONE means the next digit lifts the stack and starts a
// new number.
struct EntryCase {
    std::vector<uint8_t> codes;
    double x, y, z;
    int16_t entry_pos;
};

TEST_F(EngineTest, NumberEntryAndStackRules) {
    // In the row with 0x11, 7 В↑ 2 gives X 2 with 7 in both Y and Z. The subtraction leaves X 5, Y
    // 7 and X1 2, and Вx then lifts the stack to 2, 5, 7.
    const EntryCase cases[] = {
        {{0x01, 0x02, 0x03}, 123.0, 0.0, 0.0, 0},
        {{0x01, 0x0A, 0x02, 0x0A, 0x05}, 1.25, 0.0, 0.0, 3}, // second point ignored
        {{0x0A, 0x05}, 0.5, 0.0, 0.0, 2},
        {{0x05, 0x0E, 0x03}, 3.0, 5.0, 5.0, 0}, // В↑ then a digit lifts again
        {{0x05, 0x0E}, 5.0, 5.0, 0.0, ENTRY_DONE},
        {{0x05, 0x0B, 0x03}, 3.0, -5.0, 0.0, 0},                     // /-/ completes the number
        {{0x05, 0x0D, 0x03}, 3.0, 0.0, 0.0, 0},                      // Cx completes it too
        {{0x07, 0x0E, 0x02, 0x11, 0x0F}, 2.0, 5.0, 7.0, ENTRY_DONE}, // Вx recalls X1 with a lift
        {{0x05, 0xF0, 0x03}, 3.0, 5.0, 0.0, 0}, // a failing code still ends entry
    };
    for (const EntryCase& c : cases) {
        CalcState s = fresh();
        for (uint8_t code : c.codes)
            key(s, code);
        EXPECT_DOUBLE_EQ(s.x, c.x) << testing::PrintToString(c.codes);
        EXPECT_EQ(s.y, c.y) << testing::PrintToString(c.codes);
        EXPECT_EQ(s.z, c.z) << testing::PrintToString(c.codes);
        EXPECT_EQ(s.entry_pos, c.entry_pos) << testing::PrintToString(c.codes);
    }
}

TEST_F(EngineTest, EnterDigitDirectly) {
    CalcState s = fresh();
    s.entry_pos = 0;
    s.x = 4.0;
    // 4 * 10 + 2 is 42. Digit 10 stands for the point and moves entry_pos to 1, so the 5 after it
    // counts as tenths and moves it to 2.
    EXPECT_EQ(enter_digit(s, 2), STEP_OK);
    EXPECT_EQ(s.x, 42.0);
    enter_digit(s, 10);
    enter_digit(s, 5);
    EXPECT_EQ(s.x, 42.5);
    EXPECT_EQ(s.entry_pos, 2);
}

TEST_F(EngineTest, LongFractionNeverRestartsTheNumber) {
    // Counting fraction digits must not run into the "number complete" mark.
    CalcState s = fresh();
    key(s, 0x0A);
    for (int i = 0; i < 150; ++i)
        key(s, 0x00);
    key(s, 0x07);
    EXPECT_EQ(s.y, 0.0);
    EXPECT_LT(s.entry_pos, ENTRY_DONE);
    EXPECT_GE(s.x, 0.0);
    // A restarted number would leave X at 7, which this bound catches. The typed value is 7e-151;
    // the looser limit leaves room for a position count that stops growing.
    EXPECT_LT(s.x, 1e-90);
}

// Z, T and X1 start with values of their own so that a drop, a lift and a rotation can be told
// apart. For 0x11 with X 3 and Y 5, X becomes 5 - 3 = 2, Y and Z take 7 and 8, T keeps its 8 and
// X1 takes the old X. An ex1 of 42 means the code must leave X1 alone.
struct StackCase {
    uint8_t code;
    double x, y; // before; Z = 7, T = 8, X1 = 42
    StepResult result;
    double ex, ey, ez, et, ex1; // after
};

TEST_F(EngineTest, TwoOperandCodesAndStackShuffles) {
    const StackCase cases[] = {
        {0x10, 3, 5, STEP_OK, 8, 7, 8, 8, 3},
        {0x11, 3, 5, STEP_OK, 2, 7, 8, 8, 3}, // Y - X
        {0x12, 3, 5, STEP_OK, 15, 7, 8, 8, 3},
        {0x13, 4, 6, STEP_OK, 1.5, 7, 8, 8, 4},     // Y / X
        {0x13, 0, 6, STEP_DIV_ZERO, 0, 6, 7, 8, 0}, // X1 already holds X, stack stays
        {0x24, 3, 2, STEP_OK, 9, 7, 8, 8, 3},       // X is the base
        {0x14, 3, 5, STEP_OK, 5, 3, 7, 8, 42},
        {0x25, 3, 5, STEP_OK, 5, 7, 8, 3, 3},   // rotation
        {0x36, 3, 5, STEP_OK, 5, 5, 7, 8, 3},   // max, no drop
        {0x36, 5, 3, STEP_OK, 5, 3, 7, 8, 42},  // max, nothing changes
        {0x0E, 3, 5, STEP_OK, 3, 3, 5, 7, 42},  // В↑
        {0x0F, 3, 5, STEP_OK, 42, 3, 5, 7, 42}, // Вx
    };
    for (const StackCase& c : cases) {
        CalcState s = fresh();
        s.x = c.x;
        s.y = c.y;
        s.z = 7;
        s.t = 8;
        s.x1 = 42;
        // The cast makes the message show a number, as a uint8_t would be streamed as a character.
        EXPECT_EQ(key(s, c.code), c.result) << std::hex << int(c.code);
        EXPECT_EQ(s.pc, c.result == STEP_OK ? 1 : 0) << std::hex << int(c.code);
        // Only X is computed, so it may differ in the last few bits; the other values are merely
        // moved and must match exactly.
        EXPECT_DOUBLE_EQ(s.x, c.ex) << std::hex << int(c.code);
        EXPECT_EQ(s.y, c.ey) << std::hex << int(c.code);
        EXPECT_EQ(s.z, c.ez) << std::hex << int(c.code);
        EXPECT_EQ(s.t, c.et) << std::hex << int(c.code);
        EXPECT_EQ(s.x1, c.ex1) << std::hex << int(c.code);
    }
}

TEST_F(EngineTest, KeyedSequencesFromTheCalculatorsManual) {
    CalcState s = fresh();
    keys(s, {0x07, 0x0E, 0x02, 0x11});
    EXPECT_EQ(s.x, 5.0);
    EXPECT_EQ(s.x1, 2.0);

    // π 2 ÷ tg in radians: X / π - 0.5 is exactly 0, a pole.
    s = fresh();
    // The three keys before the tangent succeed, yet pc ends at 0, because each key starts again
    // from address 0 and the failing one does not advance it.
    EXPECT_EQ(keys(s, {0x20, 0x02, 0x13, 0x1E}), STEP_TAN_POLE);
    EXPECT_EQ(s.x, PI_CONSTANT / 2);
    EXPECT_EQ(s.pc, 0);
}

struct UnaryCase {
    uint8_t code;
    int16_t angle_mode;
    double x;
    StepResult result;
    double ex;     // X afterwards
    double tol;    // 0: exact
    bool saves_x1; // X1 takes the old X
};

TEST_F(EngineTest, OneOperandCodes) {
    const double e = std::exp(1.0);
    // Angle formats pack minutes and seconds into the decimals: 1.3045 is 1 + 30/60 + 45/3600 =
    // 1.5125, and 1.60 fails because minutes stop at 59, leaving X at -1. The integer part rounds
    // down, so -2.5 gives -3 and its fraction is 0.5. The pole rows with tolerance 0 compare
    // exactly, so the order of multiplying and dividing in their expected values matters.
    const UnaryCase cases[] = {
        {0x15, 0, 2, STEP_OK, 100, 0, false},
        {0x16, 0, 1, STEP_OK, e, 0, false},
        {0x17, 0, 1000, STEP_OK, 3, 0, false},
        {0x17, 0, 0, STEP_LG_DOMAIN, 0, 0, false},
        {0x17, 0, -1, STEP_LG_DOMAIN, -1, 0, false},
        {0x18, 0, e, STEP_OK, 1, 1e-15, false},
        {0x18, 0, 0, STEP_LN_DOMAIN, 0, 0, false},
        {0x19, 0, 1, STEP_OK, std::asin(1.0), 0, false},
        {0x19, 0, -1, STEP_OK, -std::asin(1.0), 0, false},
        {0x19, 0, 1.0000001, STEP_ARC_DOMAIN, 1.0000001, 0, false},
        {0x1A, 0, 1, STEP_OK, 0, 0, false},
        {0x1A, 0, -1.5, STEP_ARC_DOMAIN, -1.5, 0, false},
        {0x1B, ANGLE_DEGREES, 1, STEP_OK, 45, 1e-9, false},
        {0x1C, ANGLE_DEGREES, 30, STEP_OK, 0.5, 1e-12, false},
        {0x1C, 7, PI_CONSTANT / 6, STEP_OK, std::sin(PI_CONSTANT / 6), 0,
         false}, // unknown mode: radians
        {0x1D, ANGLE_GRADS, 0, STEP_OK, 1, 0, false},
        {0x1E, ANGLE_DEGREES, 45, STEP_OK, 1, 1e-9, false},
        // Poles in the unit typed; X keeps its value converted to radians.
        {0x1E, ANGLE_DEGREES, 90, STEP_TAN_POLE, 90 * PI_CONSTANT / 180, 0, false},
        {0x1E, ANGLE_DEGREES, 270, STEP_TAN_POLE, 270 * PI_CONSTANT / 180, 0, false},
        {0x1E, ANGLE_DEGREES, -90, STEP_TAN_POLE, -90 * PI_CONSTANT / 180, 0, false},
        {0x1E, ANGLE_DEGREES, 450, STEP_TAN_POLE, 450 * PI_CONSTANT / 180, 0, false},
        {0x1E, ANGLE_GRADS, 300, STEP_TAN_POLE, 300 * PI_CONSTANT / 200, 0, false},
        {0x1E, ANGLE_GRADS, -100, STEP_TAN_POLE, -100 * PI_CONSTANT / 200, 0, false},
        {0x1E, ANGLE_RADIANS, PI_CONSTANT / 2, STEP_TAN_POLE, PI_CONSTANT / 2, 0, false},
        {0x1E, ANGLE_DEGREES, 180, STEP_OK, 0, 1e-12, false},
        {0x1E, ANGLE_GRADS, 50, STEP_OK, 1, 1e-9, false},
        {0x20, 0, 9, STEP_OK, PI_CONSTANT, 0, false},
        {0x21, 0, 16, STEP_OK, 4, 0, false},
        {0x21, 0, 0, STEP_OK, 0, 0, false},
        {0x21, 0, -1, STEP_SQRT_NEG, -1, 0, false},
        {0x22, 0, -3, STEP_OK, 9, 0, false},
        {0x23, 0, 4, STEP_OK, 0.25, 0, false},
        {0x23, 0, 0, STEP_DIV_ZERO, 0, 0, false},
        {0x26, 0, 1.30, STEP_OK, 1.5, 1e-12, true},
        {0x26, 0, 1.60, STEP_ANGLE_FORMAT, -1, 0, true},
        {0x26, 0, -1, STEP_ANGLE_FORMAT, -1, 0, true}, // a valid -1 reads as the error
        {0x2A, 0, 1.3045, STEP_OK, 1.5125, 1e-12, true},
        {0x2A, 0, 1.6, STEP_ANGLE_FORMAT, -1, 0, true},
        {0x30, 0, 1.5125, STEP_OK, 1.3045, 1e-12, true},
        {0x31, 0, -2, STEP_OK, 2, 0, true},
        {0x32, 0, 0, STEP_OK, 1, 0, true},
        {0x32, 0, -3, STEP_OK, -1, 0, true},
        {0x33, 0, 1.5, STEP_OK, 1.3, 1e-12, true},
        {0x34, 0, -2.5, STEP_OK, -3, 0, true},
        {0x35, 0, -2.5, STEP_OK, 0.5, 0, true},
        {0x3B, 0, 9, STEP_OK, 0.0042, 0, true},
        {0x27, 0, 9, STEP_OK, 9, 0, false},
        {0x29, 0, 9, STEP_OK, 9, 0, false},
        {0x2B, 0, 9, STEP_OK, 9, 0, false},
    };
    for (const UnaryCase& c : cases) {
        // The generator is not part of s, as this call takes no state. Resetting it makes the
        // 0.0042 expected from 0x3B independent of numbers drawn earlier.
        random_reset();
        CalcState s = fresh();
        s.angle_mode = c.angle_mode;
        s.x = c.x;
        s.y = 11;
        s.x1 = 42;
        // A fresh state already has its number complete, so entry is reopened here; otherwise the
        // ENTRY_DONE check below would prove nothing.
        s.entry_pos = 0;
        SCOPED_TRACE(testing::Message() << "code " << std::hex << int(c.code) << " x " << c.x);
        EXPECT_EQ(key(s, c.code), c.result);
        if (c.tol == 0) {
            EXPECT_EQ(s.x, c.ex);
        } else {
            EXPECT_NEAR(s.x, c.ex, c.tol);
        }
        EXPECT_EQ(s.y, 11.0); // none of them lifts or drops
        // X1 is saved even when the code fails: 0x26 on 1.60 leaves -1 in X but 1.60 in X1.
        EXPECT_EQ(s.x1, c.saves_x1 ? c.x : 42.0);
        EXPECT_EQ(s.entry_pos, ENTRY_DONE);
        EXPECT_EQ(s.pc, c.result == STEP_OK ? 1 : 0);
    }
}

TEST_F(EngineTest, AddressRegisterTakesX) {
    CalcState s = fresh();
    s.x = 10012004;
    key(s, 0x2B);
    EXPECT_EQ(s.ppzu_addr, 10012004.0);
}

TEST_F(EngineTest, CodesWithoutMeaningChangeNothingButEntry) {
    std::vector<uint8_t> bad = {0x1F, 0x28, 0x2D, 0x2E, 0x2F, 0x3C,
                                0x3D, 0x3E, 0x3F, 0x55, 0x56, 0x5F};
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would not
    // end.
    for (int c = 0xF0; c <= 0xFF; ++c)
        bad.push_back(static_cast<uint8_t>(c));
    for (uint8_t code : bad) {
        CalcState s = fresh();
        s.x = 1, s.y = 2, s.z = 3, s.t = 4, s.x1 = 5, s.regs[3] = 6, s.entry_pos = 1;
        EXPECT_EQ(key(s, code), STEP_BAD_CODE) << std::hex << int(code);
        EXPECT_EQ(s.pc, 0);
        EXPECT_EQ(s.entry_pos, ENTRY_DONE);
        EXPECT_TRUE(s.x == 1 && s.y == 2 && s.z == 3 && s.t == 4 && s.x1 == 5 && s.regs[3] == 6)
            << std::hex << int(code);
    }
}

TEST_F(EngineTest, StoreAndRecallEveryRegister) {
    for (int r = 0; r < REGISTER_COUNT; ++r) {
        CalcState s = fresh();
        s.x = 100 + r;
        key(s, static_cast<uint8_t>(0x40 + r));
        EXPECT_EQ(s.regs[r], 100.0 + r);
        // X and Y are overwritten so that the recalled value can only come from the register, and
        // so that the lift shows: -1 moves to Y and -2 to Z.
        s.x = -1;
        s.y = -2;
        key(s, static_cast<uint8_t>(0x60 + r));
        EXPECT_EQ(s.x, 100.0 + r);
        EXPECT_EQ(s.y, -1.0);
        EXPECT_EQ(s.z, -2.0);
        for (int other = 0; other < REGISTER_COUNT; ++other) {
            if (other != r) {
                EXPECT_EQ(s.regs[other], 0.0);
            }
        }
    }
}

// The register is decremented first and the result must lie in 0 to 15 before its fraction is cut
// off. So 15.9 becomes 14.9 and reaches register 14, while 16.7 becomes 15.7 and is refused, as is
// -0.5. The decrement stays even after a refusal; 1e300 looks unchanged because subtracting 1 is
// lost in rounding.
struct IndirectDataCase {
    double reg; // R5 before
    StepResult result;
    int target; // register reached, -1 none
    double reg_after;
};

TEST_F(EngineTest, IndirectStoreAndRecall) {
    const IndirectDataCase cases[] = {
        {3, STEP_OK, 2, 2},
        {15.9, STEP_OK, 14, 14.9},
        {16, STEP_OK, 15, 15},
        {6, STEP_OK, 5, 5}, // the address register itself
        {16.7, STEP_BAD_CODE, -1, 15.7},
        {0, STEP_BAD_CODE, -1, -1},
        {0.5, STEP_BAD_CODE, -1, -0.5},
        {1e300, STEP_BAD_CODE, -1, 1e300},
        {-INF, STEP_BAD_CODE, -1, -INF},
    };
    for (const IndirectDataCase& c : cases) {
        SCOPED_TRACE(c.reg);
        CalcState s = fresh();
        s.regs[5] = c.reg;
        s.x = 77;
        s.y = 1;
        EXPECT_EQ(key(s, 0xB5), c.result);
        // When R5 holds 6 it points at itself: it drops to 5, and then the stored 77 replaces that
        // value.
        EXPECT_EQ(s.regs[5], c.target == 5 ? 77.0 : c.reg_after);
        if (c.target >= 0) {
            EXPECT_EQ(s.regs[c.target], 77.0);
        }
        EXPECT_EQ(s.y, 1.0);

        // К ИП: the stack lifts first, also when the index then fails.
        s = fresh();
        s.regs[5] = c.reg;
        // Target 5 is skipped because writing 55 there would destroy the address being tested; the
        // recall then returns the decremented address.
        if (c.target >= 0 && c.target != 5) s.regs[c.target] = 55;
        s.x = 77;
        EXPECT_EQ(key(s, 0xD5), c.result);
        EXPECT_EQ(s.y, 77.0);
        if (c.target >= 0) {
            EXPECT_EQ(s.x, c.target == 5 ? c.reg_after : 55.0);
        } else {
            // The lift copies X into Y and leaves X in place, so a failed recall shows 77 in both.
            EXPECT_EQ(s.x, 77.0);
        }
    }
    // NaN has no row in the table because it never equals itself, so the check of the register
    // afterwards would fail.
    CalcState s = fresh();
    s.regs[5] = NAN_V;
    EXPECT_EQ(key(s, 0xB5), STEP_BAD_CODE);
}

TEST_F(EngineTest, ExponentDigitsFromProgramMemory) {
    CalcState s = fresh();
    s.x = 2;
    // One step takes the digits 1, 2 and 3 from the cells after 0x0C and stops at 0x10, which is
    // not a digit. Only the last two digits count, so the exponent is 23, not 123.
    test::load(s, {0x0C, 0x01, 0x02, 0x03, 0x10});
    s.pc = 0;
    EXPECT_EQ(calc_step(s), STEP_OK);
    EXPECT_EQ(s.pc, 4); // on the + code
    EXPECT_DOUBLE_EQ(s.x, 2e23);
    EXPECT_EQ(s.entry_pos, ENTRY_DONE);

    // No digits: X times 1.
    s = fresh();
    s.x = 3;
    test::load(s, {0x0C, 0x0B});
    s.pc = 0;
    calc_step(s);
    EXPECT_EQ(s.x, 3.0);
    EXPECT_EQ(s.pc, 1);
}

TEST_F(EngineTest, ExponentDigitsStopAtTheEndOfProgramMemory) {
    CalcState s = fresh();
    s.x = 1;
    // Both digits sit in the last cells, so the scan has to end at the memory's edge without
    // finding a code that stops it.
    s.program[253] = 0x0C;
    s.program[254] = 0x04;
    s.program[255] = 0x05;
    s.pc = 253;
    EXPECT_EQ(calc_step(s), STEP_OK);
    EXPECT_DOUBLE_EQ(s.x, 1e45);
    EXPECT_EQ(s.pc, 256);
    EXPECT_EQ(calc_step(s), STEP_BAD_CODE); // nothing to execute beyond the memory
    EXPECT_EQ(s.pc, 256);
}

// The keys build on one another: 1e300 * 1e300 overflows to infinity, infinity less its integer
// part is NaN, and the sign code turns that NaN into -1. Comparisons such as x >= 0 are false for
// NaN, so rewriting the sign test the other way round could change this result.
TEST_F(EngineTest, ResultsOutsideTheDoubleRangeStayInfinite) {
    CalcState s = fresh();
    s.x = 1e300;
    s.y = 1e300;
    key(s, 0x12);
    EXPECT_EQ(s.x, INF);
    key(s, 0x35); // {x} of infinity
    EXPECT_TRUE(std::isnan(s.x));
    key(s, 0x32); // the sign of NaN
    EXPECT_EQ(s.x, -1.0);
}

} // namespace
} // namespace mk52
