// The instruction set: one step of the calculator. This is the one place
// that says what each code does; the run loops execute the common codes in
// their own fast form, which must end in exactly the state this step gives,
// and hand every other code to it.
#include "engine/calc_step.h"

#include "engine/angles.h"
#include "engine/digit_logic.h"
#include "engine/indirect_target.h"
#include "engine/math_error.h"
#include "engine/ppzu.h"
#include "engine/random.h"

#include <cmath>

namespace mk52 {

namespace {

// Fraction digits past this position are ignored, so that number entry never
// reaches ENTRY_DONE by counting and silently starts a new number.
constexpr int16_t LAST_ENTRY_POS = 98;

// After an indirect jump or call: R0..R3 count down, R4..R6 count up.
inline void step_address_register(CalcState& s, int r) {
    if (r <= 3)
        s.regs[r] -= 1.0;
    else if (r <= 6)
        s.regs[r] += 1.0;
}

inline int return_depth(const CalcState& s) {
    // A damaged depth is read as the nearest valid one, so the stack array is
    // never left.
    if (s.ret_depth < 0) return 0;
    if (s.ret_depth > RETURN_STACK_DEPTH) return RETURN_STACK_DEPTH;
    return s.ret_depth;
}

// The stack has room for RETURN_STACK_DEPTH entries; a call beyond that is
// refused with STEP_BAD_CODE and nothing changed, so runaway recursion stops
// a run on the failing call instead of losing a return address.
inline bool push_return(CalcState& s, uint16_t entry) {
    int depth = return_depth(s);
    if (depth >= RETURN_STACK_DEPTH) return false;
    s.ret_stack[depth] = entry;
    s.ret_depth = static_cast<int16_t>(depth + 1);
    return true;
}

// pc is the step's copy of s.pc, stored back when the step ends; nothing
// called from a step reads s.pc.
inline StepResult go_to(uint32_t& pc, uint32_t address) {
    pc = address & 0xFFFFu;
    return STEP_OK;
}

// Register index of К П r and К ИП r: the decremented R[r] itself must lie in
// 0..15 (NaN does not); -1 when it does not.
inline int indirect_register(CalcState& s, int r) {
    s.regs[r] -= 1.0;
    double v = s.regs[r];
    if (!(v >= 0.0 && v <= 15.0)) return -1;
    return static_cast<int>(v);
}

inline StepResult loop(CalcState& s, uint32_t& pc, int reg, uint8_t target) {
    double v = s.regs[reg];
    if (v > 1.0) {
        s.regs[reg] = v - 1.0;
        return go_to(pc, target);
    }
    s.regs[reg] = 0.0;
    return go_to(pc, pc + 2);
}

inline StepResult indirect_branch(CalcState& s, uint32_t& pc, int r, bool go_on,
                                  bool count_down_always) {
    uint16_t target = indirect_target(s.regs[r]);
    if (count_down_always)
        s.regs[r] -= 1.0;
    else
        step_address_register(s, r);
    return go_to(pc, go_on ? pc + 1 : target);
}

StepResult ppzu_transfer(CalcState& s) {
    bool ok = true;
    switch (s.ppzu_mode) {
    case PPZU_MODE_ERASE:
        ok = ppzu_erase(s);
        break;
    case PPZU_MODE_WRITE:
        ok = ppzu_write(s);
        break;
    case PPZU_MODE_READ:
        ok = ppzu_read(s);
        break;
    default:
        break; // any other switch position transfers nothing
    }
    return ok ? STEP_OK : STEP_BAD_CODE;
}

// ВП from program memory: the following digit codes are the exponent, of
// which the last two count. The digits stop at the end of program memory, so
// a ВП near the end never reads past it; pc then lands on 256.
StepResult exponent_from_program(CalcState& s, uint32_t& pc) {
    const uint32_t p = pc;
    s.entry_pos = ENTRY_DONE;
    int e = 0;
    uint32_t q = p + 1;
    for (; q < PROGRAM_SIZE && s.program[q] <= 9; ++q)
        e = (e % 10) * 10 + s.program[q];
    s.x = s.x * std::pow(10.0, e);
    return go_to(pc, q);
}

#define MK52_CASE16(base)                                                                          \
    case (base) + 0x0:                                                                             \
    case (base) + 0x1:                                                                             \
    case (base) + 0x2:                                                                             \
    case (base) + 0x3:                                                                             \
    case (base) + 0x4:                                                                             \
    case (base) + 0x5:                                                                             \
    case (base) + 0x6:                                                                             \
    case (base) + 0x7:                                                                             \
    case (base) + 0x8:                                                                             \
    case (base) + 0x9:                                                                             \
    case (base) + 0xA:                                                                             \
    case (base) + 0xB:                                                                             \
    case (base) + 0xC:                                                                             \
    case (base) + 0xD:                                                                             \
    case (base) + 0xE:                                                                             \
    case (base) + 0xF

StepResult execute(CalcState& s, uint32_t& pc) {
    const uint32_t p = pc;
    // Beyond program memory there is nothing to execute (reachable by an
    // indirect jump and a single step); refused, nothing changes.
    if (p >= PROGRAM_SIZE) return STEP_BAD_CODE;
    const uint8_t code = s.program[p];
    const int r = code & 0x0F;
    if (code >= 0x10) s.entry_pos = ENTRY_DONE;

        // A two-byte instruction in the last cell has no operand byte: refused
        // before it changes anything.
#define MK52_OPERAND(name)                                                                         \
    if (p + 1 >= PROGRAM_SIZE) return STEP_BAD_CODE;                                               \
    const uint8_t name = s.program[p + 1]

    switch (code) {
    // Group 0: number entry and the stack.
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
        if (s.entry_pos == ENTRY_DONE) {
            stack_lift(s);
            s.x = 0.0;
            s.entry_pos = 0;
        }
        enter_digit(s, code);
        break;
    case 0x0B:
        s.x = -s.x;
        s.entry_pos = ENTRY_DONE;
        break;
    case 0x0C:
        return exponent_from_program(s, pc);
    case 0x0D:
        s.x = 0.0;
        s.entry_pos = ENTRY_DONE;
        break;
    case 0x0E:
        stack_lift(s);
        s.entry_pos = ENTRY_DONE;
        break;
    case 0x0F:
        stack_lift(s);
        s.x = s.x1;
        s.entry_pos = ENTRY_DONE;
        break;

    // Group 1: arithmetic and elementary functions. Results outside the
    // double range stay IEEE infinities (and NaN from them); nothing traps.
    case 0x10:
        s.x1 = s.x;
        s.x = s.x + s.y;
        stack_drop(s);
        break;
    case 0x11:
        s.x1 = s.x;
        s.x = s.y - s.x;
        stack_drop(s);
        break;
    case 0x12:
        s.x1 = s.x;
        s.x = s.x * s.y;
        stack_drop(s);
        break;
    case 0x13:
        s.x1 = s.x;
        if (s.x == 0.0) return STEP_DIV_ZERO;
        s.x = s.y / s.x;
        stack_drop(s);
        break;
    case 0x14: {
        double old = s.x;
        s.x = s.y;
        s.y = old;
        break;
    }
    case 0x15:
        s.x = checked_pow(10.0, s.x);
        break;
    case 0x16:
        s.x = checked_exp(s.x);
        break;
    case 0x17:
        if (s.x <= 0.0) return STEP_LG_DOMAIN;
        s.x = std::log10(s.x);
        break;
    case 0x18:
        if (s.x <= 0.0) return STEP_LN_DOMAIN;
        s.x = std::log(s.x);
        break;
    case 0x19:
        if (std::fabs(s.x) > 1.0) return STEP_ARC_DOMAIN;
        s.x = std::asin(s.x);
        radians_to_angle(s);
        break;
    case 0x1A:
        if (std::fabs(s.x) > 1.0) return STEP_ARC_DOMAIN;
        s.x = std::acos(s.x);
        radians_to_angle(s);
        break;
    case 0x1B:
        s.x = std::atan(s.x);
        radians_to_angle(s);
        break;
    case 0x1C:
        angle_to_radians(s);
        s.x = checked_sin(s.x);
        break;
    case 0x1D:
        angle_to_radians(s);
        s.x = checked_cos(s.x);
        break;
    case 0x1E: {
        // Tested before the conversion, which still writes X on a pole.
        const bool pole = tangent_pole(s);
        angle_to_radians(s);
        if (pole) return STEP_TAN_POLE;
        s.x = checked_tan(s.x);
        break;
    }

    // Group 2: constants, powers, conversions, the ППЗУ.
    case 0x20:
        s.x = PI_CONSTANT;
        break;
    case 0x21:
        if (s.x < 0.0) return STEP_SQRT_NEG;
        s.x = std::sqrt(s.x);
        break;
    case 0x22:
        s.x = s.x * s.x;
        break;
    case 0x23:
        if (s.x == 0.0) return STEP_DIV_ZERO;
        s.x = 1.0 / s.x;
        break;
    case 0x24:
        s.x1 = s.x;
        s.x = checked_pow(s.x, s.y);
        stack_drop(s);
        break;
    case 0x25: {
        s.x1 = s.x;
        double old = s.x;
        s.x = s.y;
        s.y = s.z;
        s.z = s.t;
        s.t = old;
        break;
    }
    case 0x26:
        s.x1 = s.x;
        s.x = dm_to_degrees(s.x);
        if (s.x == ANGLE_ERROR) return STEP_ANGLE_FORMAT;
        break;
    case 0x27:
    case 0x29:
        break;
    case 0x2A:
        s.x1 = s.x;
        s.x = dms_to_degrees(s.x);
        if (s.x == ANGLE_ERROR) return STEP_ANGLE_FORMAT;
        break;
    case 0x2B:
        s.ppzu_addr = s.x;
        break;
    case 0x2C: {
        StepResult result = ppzu_transfer(s);
        if (result != STEP_OK) return result;
        break;
    }

    // Group 3: number parts and digits.
    case 0x30:
        s.x1 = s.x;
        s.x = degrees_to_dms(s.x);
        break;
    case 0x31:
        s.x1 = s.x;
        s.x = std::fabs(s.x);
        break;
    case 0x32:
        s.x1 = s.x;
        s.x = s.x >= 0.0 ? 1.0 : -1.0;
        break;
    case 0x33:
        s.x1 = s.x;
        s.x = degrees_to_dm(s.x);
        break;
    case 0x34:
        s.x1 = s.x;
        s.x = std::floor(s.x);
        break;
    case 0x35:
        s.x1 = s.x;
        s.x = s.x - std::floor(s.x);
        break;
    case 0x36:
        if (s.y > s.x) {
            s.x1 = s.x;
            s.x = s.y;
        }
        break;
    case 0x37:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_AND);
        break;
    case 0x38:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_OR);
        break;
    case 0x39:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_XOR);
        break;
    case 0x3A:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_INVERT);
        break;
    case 0x3B:
        s.x1 = s.x;
        s.x = random_next();
        break;

        // Group 4: store.
        MK52_CASE16(0x40) : {
            s.regs[r] = s.x;
            break;
        }

    // Group 5: control.
    case 0x50:
        go_to(pc, p + 1);
        return STEP_STOP;
    case 0x51: {
        MK52_OPERAND(a);
        return go_to(pc, a);
    }
    case 0x52: {
        int depth = return_depth(s);
        if (depth == 0) return go_to(pc, 2);
        --depth;
        s.ret_depth = static_cast<int16_t>(depth);
        return go_to(pc, static_cast<uint32_t>(s.ret_stack[depth]) + 1);
    }
    case 0x53: {
        MK52_OPERAND(a);
        if (!push_return(s, static_cast<uint16_t>(p + 1))) return STEP_BAD_CODE;
        return go_to(pc, a);
    }
    case 0x54:
        break;
    case 0x57: {
        MK52_OPERAND(a);
        return go_to(pc, s.x != 0.0 ? p + 2 : a);
    }
    case 0x59: {
        MK52_OPERAND(a);
        return go_to(pc, s.x >= 0.0 ? p + 2 : a);
    }
    case 0x5C: {
        MK52_OPERAND(a);
        return go_to(pc, s.x < 0.0 ? p + 2 : a);
    }
    case 0x5E: {
        MK52_OPERAND(a);
        return go_to(pc, s.x == 0.0 ? p + 2 : a);
    }
    case 0x5D: {
        MK52_OPERAND(a);
        return loop(s, pc, 0, a);
    }
    case 0x5B: {
        MK52_OPERAND(a);
        return loop(s, pc, 1, a);
    }
    case 0x58: {
        MK52_OPERAND(a);
        return loop(s, pc, 2, a);
    }
    case 0x5A: {
        MK52_OPERAND(a);
        return loop(s, pc, 3, a);
    }

        // Group 6: recall.
        MK52_CASE16(0x60) : {
            stack_lift(s);
            s.x = s.regs[r];
            break;
        }

        // Indirect control: the target comes from R[r] before it changes.
        MK52_CASE16(0x70) : {
            return indirect_branch(s, pc, r, s.x != 0.0, false);
        }
        MK52_CASE16(0x80) : {
            return indirect_branch(s, pc, r, false, false);
        }
        MK52_CASE16(0x90) : {
            return indirect_branch(s, pc, r, s.x >= 0.0, false);
        }
        MK52_CASE16(0xA0) : {
            uint16_t target = indirect_target(s.regs[r]);
            if (!push_return(s, static_cast<uint16_t>(p))) return STEP_BAD_CODE;
            step_address_register(s, r);
            return go_to(pc, target);
        }
        MK52_CASE16(0xC0) : {
            return indirect_branch(s, pc, r, s.x < 0.0, true);
        }
        MK52_CASE16(0xE0) : {
            return indirect_branch(s, pc, r, s.x == 0.0, true);
        }

        // Indirect store and recall.
        MK52_CASE16(0xB0) : {
            int index = indirect_register(s, r);
            if (index < 0) return STEP_BAD_CODE;
            s.regs[index] = s.x;
            break;
        }
        MK52_CASE16(0xD0) : {
            stack_lift(s);
            int index = indirect_register(s, r);
            if (index < 0) return STEP_BAD_CODE;
            s.x = s.regs[index];
            break;
        }

    // 0x1F, 0x28, 0x2D..0x2F, 0x3C..0x3F, 0x55, 0x56, 0x5F, 0xF0..0xFF.
    default:
        return STEP_BAD_CODE;
    }
#undef MK52_OPERAND

    pc = p + 1;
    return STEP_OK;
}

#undef MK52_CASE16

} // namespace

StepResult enter_digit(CalcState& s, int d) {
    if (d == 10) {
        if (s.entry_pos <= 0 || s.entry_pos >= ENTRY_DONE) s.entry_pos = 1;
        return STEP_OK;
    }
    if (d < 0 || d > 9) return STEP_OK; // not a digit: nothing to enter
    if (s.entry_pos <= 0) {
        s.entry_pos = 0;
        s.x = s.x * 10.0 + d;
    } else if (s.entry_pos < LAST_ENTRY_POS) {
        s.x = s.x + d / std::pow(10.0, s.entry_pos);
        ++s.entry_pos;
    }
    return STEP_OK;
}

StepResult calc_step(CalcState& s) {
    uint32_t pc = s.pc;
    StepResult r = execute(s, pc);
    s.pc = static_cast<uint16_t>(pc);
    return r;
}

} // namespace mk52
