// The instruction set: one step of the calculator. This is the one place
// that says what each code does; the run loops execute the common codes in
// their own fast form, which must end in exactly the state this step gives,
// and hand every other code to it.
#include "engine/calc_step.h"

#include "engine/angles.h"
#include "engine/digit_logic.h"
#include "engine/indirect_target.h"
#include "engine/instruction_table.h"
#include "engine/math_error.h"
#include "engine/ppzu.h"
#include "engine/random.h"

#include <cmath>

namespace mk52 {

namespace {

// Fraction digits past this position are ignored, so that number entry never
// reaches ENTRY_DONE by counting and silently starts a new number.
constexpr int16_t LAST_ENTRY_POS = 98;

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

// The change an indirect jump or call makes to R[r] after taking its
// target, by the row's rule.
inline void change_after_jump(CalcState& s, RegisterRule rule, int r) {
    if (rule == RegisterRule::CountDown)
        s.regs[r] -= 1.0;
    else
        change_register(s.regs[r], address_register_change(r));
}

inline StepResult indirect_branch(CalcState& s, uint32_t& pc, int r, bool go_on,
                                  RegisterRule rule) {
    uint16_t target = indirect_target(s.regs[r]);
    change_after_jump(s, rule, r);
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
    for (; q < PROGRAM_SIZE && s.program[q] <= CODE_DIGIT_9; ++q)
        e = (e % 10) * 10 + s.program[q];
    s.x = s.x * std::pow(10.0, e);
    return go_to(pc, q);
}

// Each group's codes, as the table groups them. pc is on the code when a
// group is called; a code that goes straight on ends with next(pc).
inline StepResult next(uint32_t& pc) {
    return go_to(pc, pc + 1);
}

// Number entry and the stack.
StepResult entry_code(CalcState& s, uint32_t& pc, uint8_t code) {
    switch (code) {
    case CODE_NEGATE:
        s.x = -s.x;
        s.entry_pos = ENTRY_DONE;
        break;
    case CODE_EXPONENT:
        return exponent_from_program(s, pc);
    case CODE_CLEAR_X:
        s.x = 0.0;
        s.entry_pos = ENTRY_DONE;
        break;
    case CODE_ENTER:
        stack_lift(s);
        s.entry_pos = ENTRY_DONE;
        break;
    case CODE_LAST_X:
        stack_lift(s);
        s.x = s.x1;
        s.entry_pos = ENTRY_DONE;
        break;
    default: // the digits and the point
        if (s.entry_pos == ENTRY_DONE) {
            stack_lift(s);
            s.x = 0.0;
            s.entry_pos = 0;
        }
        enter_digit(s, code);
        break;
    }
    return next(pc);
}

// Arithmetic and elementary functions. Results outside the double range
// stay IEEE infinities (and NaN from them); nothing traps.
StepResult arithmetic_code(CalcState& s, uint32_t& pc, uint8_t code) {
    switch (code) {
    case CODE_ADD:
        s.x1 = s.x;
        s.x = s.x + s.y;
        stack_drop(s);
        break;
    case CODE_SUBTRACT:
        s.x1 = s.x;
        s.x = s.y - s.x;
        stack_drop(s);
        break;
    case CODE_MULTIPLY:
        s.x1 = s.x;
        s.x = s.x * s.y;
        stack_drop(s);
        break;
    case CODE_DIVIDE:
        s.x1 = s.x;
        if (s.x == 0.0) return STEP_DIV_ZERO;
        s.x = s.y / s.x;
        stack_drop(s);
        break;
    case CODE_SWAP: {
        double old = s.x;
        s.x = s.y;
        s.y = old;
        break;
    }
    case CODE_POW10:
        s.x = checked_pow(10.0, s.x);
        break;
    case CODE_EXP:
        s.x = checked_exp(s.x);
        break;
    case CODE_LG:
        if (s.x <= 0.0) return STEP_LG_DOMAIN;
        s.x = std::log10(s.x);
        break;
    case CODE_LN:
        if (s.x <= 0.0) return STEP_LN_DOMAIN;
        s.x = std::log(s.x);
        break;
    case CODE_ARCSIN:
        if (std::fabs(s.x) > 1.0) return STEP_ARC_DOMAIN;
        s.x = std::asin(s.x);
        radians_to_angle(s);
        break;
    case CODE_ARCCOS:
        if (std::fabs(s.x) > 1.0) return STEP_ARC_DOMAIN;
        s.x = std::acos(s.x);
        radians_to_angle(s);
        break;
    case CODE_ARCTAN:
        s.x = std::atan(s.x);
        radians_to_angle(s);
        break;
    case CODE_SIN:
        angle_to_radians(s);
        s.x = checked_sin(s.x);
        break;
    case CODE_COS:
        angle_to_radians(s);
        s.x = checked_cos(s.x);
        break;
    case CODE_TAN: {
        // Tested before the conversion, which still writes X on a pole.
        const bool pole = tangent_pole(s);
        angle_to_radians(s);
        if (pole) return STEP_TAN_POLE;
        s.x = checked_tan(s.x);
        break;
    }
    default:
        return STEP_BAD_CODE;
    }
    return next(pc);
}

// Constants, powers, conversions, the ППЗУ.
StepResult constants_code(CalcState& s, uint32_t& pc, uint8_t code) {
    switch (code) {
    case CODE_PI:
        s.x = PI_CONSTANT;
        break;
    case CODE_SQRT:
        if (s.x < 0.0) return STEP_SQRT_NEG;
        s.x = std::sqrt(s.x);
        break;
    case CODE_SQUARE:
        s.x = s.x * s.x;
        break;
    case CODE_RECIPROCAL:
        if (s.x == 0.0) return STEP_DIV_ZERO;
        s.x = 1.0 / s.x;
        break;
    case CODE_POWER:
        s.x1 = s.x;
        s.x = checked_pow(s.x, s.y);
        stack_drop(s);
        break;
    case CODE_ROTATE: {
        s.x1 = s.x;
        double old = s.x;
        s.x = s.y;
        s.y = s.z;
        s.z = s.t;
        s.t = old;
        break;
    }
    case CODE_DM_TO_DEGREES:
        s.x1 = s.x;
        s.x = dm_to_degrees(s.x);
        if (s.x == ANGLE_ERROR) return STEP_ANGLE_FORMAT;
        break;
    case CODE_K_MINUS:
    case CODE_K_DIVIDE:
        break;
    case CODE_DMS_TO_DEGREES:
        s.x1 = s.x;
        s.x = dms_to_degrees(s.x);
        if (s.x == ANGLE_ERROR) return STEP_ANGLE_FORMAT;
        break;
    case CODE_SET_PPZU_ADDR:
        s.ppzu_addr = s.x;
        break;
    case CODE_PPZU_TRANSFER: {
        StepResult result = ppzu_transfer(s);
        if (result != STEP_OK) return result;
        break;
    }
    default:
        return STEP_BAD_CODE;
    }
    return next(pc);
}

// Number parts and digits.
StepResult number_parts_code(CalcState& s, uint32_t& pc, uint8_t code) {
    switch (code) {
    case CODE_DEGREES_TO_DMS:
        s.x1 = s.x;
        s.x = degrees_to_dms(s.x);
        break;
    case CODE_ABS:
        s.x1 = s.x;
        s.x = std::fabs(s.x);
        break;
    case CODE_SIGN:
        s.x1 = s.x;
        s.x = s.x >= 0.0 ? 1.0 : -1.0;
        break;
    case CODE_DEGREES_TO_DM:
        s.x1 = s.x;
        s.x = degrees_to_dm(s.x);
        break;
    case CODE_INT_PART:
        s.x1 = s.x;
        s.x = std::floor(s.x);
        break;
    case CODE_FRAC_PART:
        s.x1 = s.x;
        s.x = s.x - std::floor(s.x);
        break;
    case CODE_MAX:
        if (s.y > s.x) {
            s.x1 = s.x;
            s.x = s.y;
        }
        break;
    case CODE_AND:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_AND);
        break;
    case CODE_OR:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_OR);
        break;
    case CODE_XOR:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_XOR);
        break;
    case CODE_INVERT:
        s.x1 = s.x;
        s.x = digit_logic(s.x, s.y, LOGIC_INVERT);
        break;
    case CODE_RANDOM:
        s.x1 = s.x;
        s.x = random_next();
        break;
    default:
        return STEP_BAD_CODE;
    }
    return next(pc);
}

// x→П r and П→x r.
StepResult memory_code(CalcState& s, uint32_t& pc, uint8_t code) {
    const int r = code & 0x0F;
    if (code < CODE_RECALL) {
        s.regs[r] = s.x;
    } else {
        stack_lift(s);
        s.x = s.regs[r];
    }
    return next(pc);
}

// С/П, the jumps, calls, conditions and loops; a jump's target is the
// operand cell, which the dispatcher has checked is there.
StepResult control_code(CalcState& s, uint32_t& pc, uint8_t code) {
    const uint32_t p = pc;
    const uint8_t a = p + 1 < PROGRAM_SIZE ? s.program[p + 1] : 0;
    switch (code) {
    case CODE_STOP:
        next(pc);
        return STEP_STOP;
    case CODE_GOTO:
        return go_to(pc, a);
    case CODE_RETURN: {
        int depth = return_depth(s);
        if (depth == 0) return go_to(pc, 2);
        --depth;
        s.ret_depth = static_cast<int16_t>(depth);
        return go_to(pc, static_cast<uint32_t>(s.ret_stack[depth]) + 1);
    }
    case CODE_CALL:
        if (!push_return(s, static_cast<uint16_t>(p + 1))) return STEP_BAD_CODE;
        return go_to(pc, a);
    case CODE_NOP:
        return next(pc);
    case CODE_IF_NONZERO:
        return go_to(pc, s.x != 0.0 ? p + 2 : a);
    case CODE_IF_NOT_NEGATIVE:
        return go_to(pc, s.x >= 0.0 ? p + 2 : a);
    case CODE_IF_NEGATIVE:
        return go_to(pc, s.x < 0.0 ? p + 2 : a);
    case CODE_IF_ZERO:
        return go_to(pc, s.x == 0.0 ? p + 2 : a);
    default:
        break;
    }
    const int reg = loop_register(code);
    if (reg < 0) return STEP_BAD_CODE;
    return loop(s, pc, reg, a);
}

// Indirect jumps and calls: the target comes from R[r] before it changes.
StepResult indirect_control_code(CalcState& s, uint32_t& pc, uint8_t code, RegisterRule rule) {
    const int r = code & 0x0F;
    switch (code & 0xF0) {
    case CODE_IIF_NONZERO:
        return indirect_branch(s, pc, r, s.x != 0.0, rule);
    case CODE_IGOTO:
        return indirect_branch(s, pc, r, false, rule);
    case CODE_IIF_NOT_NEGATIVE:
        return indirect_branch(s, pc, r, s.x >= 0.0, rule);
    case CODE_IIF_NEGATIVE:
        return indirect_branch(s, pc, r, s.x < 0.0, rule);
    case CODE_IIF_ZERO:
        return indirect_branch(s, pc, r, s.x == 0.0, rule);
    case CODE_ICALL: {
        // The return entry is the call's own address.
        uint16_t target = indirect_target(s.regs[r]);
        if (!push_return(s, static_cast<uint16_t>(pc))) return STEP_BAD_CODE;
        change_after_jump(s, rule, r);
        return go_to(pc, target);
    }
    default:
        return STEP_BAD_CODE;
    }
}

// К x→П r and К П→x r.
StepResult indirect_memory_code(CalcState& s, uint32_t& pc, uint8_t code) {
    const int r = code & 0x0F;
    if ((code & 0xF0) == CODE_ISTORE) {
        int index = indirect_register(s, r);
        if (index < 0) return STEP_BAD_CODE;
        s.regs[index] = s.x;
    } else {
        stack_lift(s);
        int index = indirect_register(s, r);
        if (index < 0) return STEP_BAD_CODE;
        s.x = s.regs[index];
    }
    return next(pc);
}

StepResult execute(CalcState& s, uint32_t& pc) {
    const uint32_t p = pc;
    // Beyond program memory there is nothing to execute (reachable by an
    // indirect jump and a single step); refused, nothing changes.
    if (p >= PROGRAM_SIZE) return STEP_BAD_CODE;
    const uint8_t code = s.program[p];
    // Every code past number entry ends it, even one that is refused.
    if (code > CODE_LAST_X) s.entry_pos = ENTRY_DONE;
    const InstructionRow* row = instruction_row(code);
    if (row == nullptr) return STEP_BAD_CODE;
    // A two-cell instruction in the last cell has no operand: refused
    // before it changes anything more.
    if (row->takes_address && p + 1 >= PROGRAM_SIZE) return STEP_BAD_CODE;
    switch (row->group) {
    case CodeGroup::Entry:
        return entry_code(s, pc, code);
    case CodeGroup::Arithmetic:
        return arithmetic_code(s, pc, code);
    case CodeGroup::Constants:
        return constants_code(s, pc, code);
    case CodeGroup::NumberParts:
        return number_parts_code(s, pc, code);
    case CodeGroup::Memory:
        return memory_code(s, pc, code);
    case CodeGroup::Control:
        return control_code(s, pc, code);
    case CodeGroup::IndirectControl:
        return indirect_control_code(s, pc, code, row->rule);
    case CodeGroup::IndirectMemory:
        return indirect_memory_code(s, pc, code);
    case CodeGroup::Refused:
        break;
    }
    return STEP_BAD_CODE;
}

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
