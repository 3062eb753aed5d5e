// The run loop's handler bodies (calc_run.cpp): what each fast form does, over
// the locals the run keeps in registers. Every body is always inlined into
// its label, so that a RunLocals record is never in memory and each label
// keeps its own copy of the code (the jumps predicted one by one).
//
// A body that may meet an unusual case (a zero divisor, a register index out
// of range, a fraction digit past the table of powers of ten, a maths error)
// returns false before it changes anything: the label then hands the code to
// calc_step, from the state the step would have had. Bodies that cannot fail
// return true all the same, so that every straight code's label is alike.
#pragma once

#include "engine/angles.h"
#include "engine/calc_state.h"
#include "engine/decoded_program.h"
#include "engine/digit_logic.h"
#include "engine/indirect_target.h"
#include "engine/instruction_table.h"
#include "engine/powers_of_ten.h"

#include <cmath>

namespace mk52::fast {

// The part of the state a run keeps in locals; the registers and the rest
// stay in the state.
struct RunLocals {
    CalcState* s;
    double* regs;
    double x, y, z, t, x1;
    int entry;
    int depth; // the return depth
};

[[gnu::always_inline]] inline void load_locals(RunLocals& l, const CalcState& s) {
    l.x = s.x;
    l.y = s.y;
    l.z = s.z;
    l.t = s.t;
    l.x1 = s.x1;
    l.entry = s.entry_pos;
}

[[gnu::always_inline]] inline void store_locals(CalcState& s, const RunLocals& l) {
    s.x = l.x;
    s.y = l.y;
    s.z = l.z;
    s.t = l.t;
    s.x1 = l.x1;
    s.entry_pos = static_cast<int16_t>(l.entry);
    s.ret_depth = static_cast<int16_t>(l.depth);
}

// Where a jump goes: a decoded op, or (to null) the address far beyond them.
struct Jump {
    DecodedOp* to;
    uint32_t far;
};

[[gnu::always_inline]] inline void lift(RunLocals& l) {
    l.t = l.z;
    l.z = l.y;
    l.y = l.x;
}

[[gnu::always_inline]] inline void drop(RunLocals& l) {
    l.y = l.z;
    l.z = l.t;
}

// Codes of groups 1 and above end number entry.
[[gnu::always_inline]] inline void done(RunLocals& l) {
    l.entry = ENTRY_DONE;
}

[[gnu::always_inline]] inline bool binary(RunLocals& l, double result) {
    done(l);
    l.x1 = l.x;
    l.x = result;
    drop(l);
    return true;
}

[[gnu::always_inline]] inline bool unary(RunLocals& l, double result) {
    done(l);
    l.x = result;
    return true;
}

[[gnu::always_inline]] inline bool unary_x1(RunLocals& l, double result) {
    done(l);
    l.x1 = l.x;
    l.x = result;
    return true;
}

// Number entry. Fraction digits by the table of exact powers of ten; those
// far past the point, and damaged positions, go to calc_step.
[[gnu::always_inline]] inline bool digit(RunLocals& l, const DecodedOp& o) {
    if (l.entry == ENTRY_DONE) {
        lift(l);
        l.x = 0.0;
        l.entry = 0;
        l.x = l.x * 10.0 + o.arg;
    } else if (l.entry <= 0) {
        l.entry = 0;
        l.x = l.x * 10.0 + o.arg;
    } else if (l.entry < EXACT_POWERS_OF_TEN) {
        l.x = l.x + o.arg / POWERS_OF_TEN[l.entry];
        ++l.entry;
    } else {
        return false;
    }
    return true;
}

[[gnu::always_inline]] inline bool point(RunLocals& l, const DecodedOp&) {
    if (l.entry == ENTRY_DONE) {
        lift(l);
        l.x = 0.0;
        l.entry = 1;
    } else if (l.entry <= 0 || l.entry > ENTRY_DONE) {
        l.entry = 1;
    }
    return true;
}

// ВП with an exponent the table holds; the label goes on after its digits.
[[gnu::always_inline]] inline bool exponent(RunLocals& l, const DecodedOp& o) {
    if (o.reg >= EXACT_POWERS_OF_TEN) return false;
    done(l);
    l.x = l.x * POWERS_OF_TEN[o.reg];
    return true;
}

[[gnu::always_inline]] inline bool negate(RunLocals& l, const DecodedOp&) {
    return unary(l, -l.x);
}

[[gnu::always_inline]] inline bool clear_x(RunLocals& l, const DecodedOp&) {
    return unary(l, 0.0);
}

[[gnu::always_inline]] inline bool enter(RunLocals& l, const DecodedOp&) {
    done(l);
    lift(l);
    return true;
}

[[gnu::always_inline]] inline bool last_x(RunLocals& l, const DecodedOp&) {
    done(l);
    lift(l);
    l.x = l.x1;
    return true;
}

[[gnu::always_inline]] inline bool add(RunLocals& l, const DecodedOp&) {
    return binary(l, l.x + l.y);
}

[[gnu::always_inline]] inline bool subtract(RunLocals& l, const DecodedOp&) {
    return binary(l, l.y - l.x);
}

[[gnu::always_inline]] inline bool multiply(RunLocals& l, const DecodedOp&) {
    return binary(l, l.x * l.y);
}

[[gnu::always_inline]] inline bool divide(RunLocals& l, const DecodedOp&) {
    if (l.x == 0.0) return false;
    return binary(l, l.y / l.x);
}

[[gnu::always_inline]] inline bool swap(RunLocals& l, const DecodedOp&) {
    done(l);
    const double old = l.x;
    l.x = l.y;
    l.y = old;
    return true;
}

[[gnu::always_inline]] inline bool nothing(RunLocals& l, const DecodedOp&) {
    done(l);
    return true;
}

[[gnu::always_inline]] inline bool store(RunLocals& l, const DecodedOp& o) {
    done(l);
    l.regs[o.reg] = l.x;
    return true;
}

[[gnu::always_inline]] inline bool recall(RunLocals& l, const DecodedOp& o) {
    done(l);
    lift(l);
    l.x = l.regs[o.reg];
    return true;
}

// К П and К ИП: the decremented R[r] must be a register number; otherwise
// calc_step refuses the code.
[[gnu::always_inline]] inline bool istore(RunLocals& l, const DecodedOp& o) {
    const int r = o.reg;
    const double v = l.regs[r] - 1.0;
    if (!(v >= 0.0 && v <= 15.0)) return false;
    done(l);
    l.regs[r] = v;
    l.regs[static_cast<int>(v)] = l.x;
    return true;
}

[[gnu::always_inline]] inline bool irecall(RunLocals& l, const DecodedOp& o) {
    const int r = o.reg;
    const double v = l.regs[r] - 1.0;
    if (!(v >= 0.0 && v <= 15.0)) return false;
    done(l);
    lift(l);
    l.regs[r] = v;
    l.x = l.regs[static_cast<int>(v)];
    return true;
}

[[gnu::always_inline]] inline bool pi(RunLocals& l, const DecodedOp&) {
    return unary(l, PI_CONSTANT);
}

[[gnu::always_inline]] inline bool square_root(RunLocals& l, const DecodedOp&) {
    if (l.x < 0.0) return false;
    return unary(l, std::sqrt(l.x));
}

[[gnu::always_inline]] inline bool square(RunLocals& l, const DecodedOp&) {
    return unary(l, l.x * l.x);
}

[[gnu::always_inline]] inline bool reciprocal(RunLocals& l, const DecodedOp&) {
    if (l.x == 0.0) return false;
    return unary(l, 1.0 / l.x);
}

[[gnu::always_inline]] inline bool rotate(RunLocals& l, const DecodedOp&) {
    done(l);
    l.x1 = l.x;
    const double old = l.x;
    l.x = l.y;
    l.y = l.z;
    l.z = l.t;
    l.t = old;
    return true;
}

[[gnu::always_inline]] inline bool set_ppzu_addr(RunLocals& l, const DecodedOp&) {
    done(l);
    l.s->ppzu_addr = l.x;
    return true;
}

[[gnu::always_inline]] inline bool absolute(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, std::fabs(l.x));
}

[[gnu::always_inline]] inline bool sign(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, l.x >= 0.0 ? 1.0 : -1.0);
}

[[gnu::always_inline]] inline bool int_part(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, std::floor(l.x));
}

[[gnu::always_inline]] inline bool frac_part(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, l.x - std::floor(l.x));
}

[[gnu::always_inline]] inline bool maximum(RunLocals& l, const DecodedOp&) {
    done(l);
    if (l.y > l.x) {
        l.x1 = l.x;
        l.x = l.y;
    }
    return true;
}

// The maths codes call their routines directly; the cases that fail or
// that the maths error handler reports (domain, pole, overflow, an infinite
// angle) go to calc_step. None of them but x^y changes X1.
[[gnu::always_inline]] inline bool pow10(RunLocals& l, const DecodedOp&) {
    const double r = std::pow(10.0, l.x);
    if (std::isinf(r) && std::isfinite(l.x)) return false;
    return unary(l, r);
}

[[gnu::always_inline]] inline bool exp(RunLocals& l, const DecodedOp&) {
    const double r = std::exp(l.x);
    if (std::isinf(r) && std::isfinite(l.x)) return false;
    return unary(l, r);
}

[[gnu::always_inline]] inline bool lg(RunLocals& l, const DecodedOp&) {
    if (l.x <= 0.0) return false;
    return unary(l, std::log10(l.x));
}

[[gnu::always_inline]] inline bool ln(RunLocals& l, const DecodedOp&) {
    if (l.x <= 0.0) return false;
    return unary(l, std::log(l.x));
}

[[gnu::always_inline]] inline bool arcsin(RunLocals& l, const DecodedOp&) {
    if (std::fabs(l.x) > 1.0) return false;
    return unary(l, radians_to_angle(std::asin(l.x), l.s->angle_mode));
}

[[gnu::always_inline]] inline bool arccos(RunLocals& l, const DecodedOp&) {
    if (std::fabs(l.x) > 1.0) return false;
    return unary(l, radians_to_angle(std::acos(l.x), l.s->angle_mode));
}

[[gnu::always_inline]] inline bool arctan(RunLocals& l, const DecodedOp&) {
    return unary(l, radians_to_angle(std::atan(l.x), l.s->angle_mode));
}

[[gnu::always_inline]] inline bool sine(RunLocals& l, const DecodedOp&) {
    const double a = angle_to_radians(l.x, l.s->angle_mode);
    if (std::isinf(a)) return false;
    return unary(l, std::sin(a));
}

[[gnu::always_inline]] inline bool cosine(RunLocals& l, const DecodedOp&) {
    const double a = angle_to_radians(l.x, l.s->angle_mode);
    if (std::isinf(a)) return false;
    return unary(l, std::cos(a));
}

[[gnu::always_inline]] inline bool tangent(RunLocals& l, const DecodedOp&) {
    if (tangent_pole(l.x, l.s->angle_mode)) return false;
    const double a = angle_to_radians(l.x, l.s->angle_mode);
    if (std::isinf(a)) return false;
    return unary(l, std::tan(a));
}

// X to the power Y: a negative X with a fractional Y, and an infinite
// result of finite arguments (overflow, or 0 to a negative power), to
// calc_step.
[[gnu::always_inline]] inline bool power(RunLocals& l, const DecodedOp&) {
    const bool finite = std::isfinite(l.x) && std::isfinite(l.y);
    if (finite && l.x < 0.0 && l.y != std::trunc(l.y)) return false;
    const double r = std::pow(l.x, l.y);
    if (finite && std::isinf(r)) return false;
    return binary(l, r);
}

// The digit logic, its digits by integer arithmetic (digit_logic.h).
[[gnu::always_inline]] inline bool logic_and(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, digit_logic(l.x, l.y, LOGIC_AND));
}

[[gnu::always_inline]] inline bool logic_or(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, digit_logic(l.x, l.y, LOGIC_OR));
}

[[gnu::always_inline]] inline bool logic_xor(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, digit_logic(l.x, l.y, LOGIC_XOR));
}

[[gnu::always_inline]] inline bool logic_invert(RunLocals& l, const DecodedOp&) {
    return unary_x1(l, digit_logic(l.x, l.y, LOGIC_INVERT));
}

// Control. Each returns the op to go on at.

// Direct conditional jump: straight on past the operand when go_on.
[[gnu::always_inline]] inline DecodedOp* branch(RunLocals& l, DecodedOp* op, bool go_on) {
    done(l);
    return go_on ? op + 2 : op->target;
}

// The return entry is the operand's address: the return goes on after it.
// False with a full stack, which calc_step refuses.
[[gnu::always_inline]] inline bool call(RunLocals& l, DecodedOp*& op,
                                        DecodedOp* (&returns)[RETURN_STACK_DEPTH]) {
    if (static_cast<unsigned>(l.depth) >= RETURN_STACK_DEPTH) return false;
    done(l);
    l.s->ret_stack[l.depth] = static_cast<uint16_t>(op->addr + 1);
    returns[l.depth] = op + 2;
    ++l.depth;
    op = op->target;
    return true;
}

// В/О: a damaged depth goes to calc_step; from an empty stack to address 2
// (the step's go_to(2), then past it), which the label does itself.
[[gnu::always_inline]] inline bool can_return(const RunLocals& l) {
    return static_cast<unsigned>(l.depth) <= RETURN_STACK_DEPTH;
}

// Pops the stack: the decoded op the return goes on at, null beyond them
// (at return_address).
[[gnu::always_inline]] inline DecodedOp*
pop_return(RunLocals& l, DecodedOp* const (&returns)[RETURN_STACK_DEPTH]) {
    --l.depth;
    return returns[l.depth];
}

[[gnu::always_inline]] inline uint32_t return_address(const RunLocals& l) {
    return (static_cast<uint32_t>(l.s->ret_stack[l.depth]) + 1) & 0xFFFFu;
}

[[gnu::always_inline]] inline DecodedOp* loop(RunLocals& l, DecodedOp* op) {
    done(l);
    double& counter = l.regs[op->reg];
    const double v = counter;
    if (v > 1.0) {
        counter = v - 1.0;
        return op->target;
    }
    counter = 0.0;
    return op + 2;
}

// Jumping to itself, the loop changes nothing but its counter until it
// ends: the repetitions count down here, each one a step. True while it
// repeats (op stays), false when it ends (on past the operand).
[[gnu::always_inline]] inline bool loop_self(RunLocals& l, const DecodedOp& o, uint64_t& left) {
    done(l);
    double& counter = l.regs[o.reg];
    double v = counter;
    if (v > 1.0) {
        v -= 1.0;
        uint64_t n = left;
        while (n > 0 && v > 1.0) {
            v -= 1.0;
            --n;
        }
        left = n;
        counter = v;
        return true;
    }
    counter = 0.0;
    return false;
}

// The decoded op an indirect code at o goes to by the register value v: the
// one it went to last when v is the same, without converting v again; null
// beyond the decoded addresses, with the address in far.
[[gnu::always_inline]] inline Jump indirect_op(DecodedOp* o, DecodedOp* ops, double v) {
    if (v == o->last_value) return {o->target, 0}; // NaN is equal to nothing
    const uint32_t a = indirect_target(v);
    if (a > PROGRAM_SIZE) return {nullptr, a};
    o->last_value = v;
    o->target = &ops[a];
    return {o->target, 0};
}

// Indirect jump: the target from R[r], then R[r]'s change.
[[gnu::always_inline]] inline Jump indirect_jump(RunLocals& l, DecodedOp* op, DecodedOp* ops,
                                                 AddressChange change) {
    done(l);
    const int r = op->reg;
    const Jump j = indirect_op(op, ops, l.regs[r]);
    change_register(l.regs[r], change);
    return j;
}

// Indirect call; the caller has checked the stack has room. The return
// entry is the call's own address: the return goes on after it.
[[gnu::always_inline]] inline Jump indirect_call(RunLocals& l, DecodedOp* op, DecodedOp* ops,
                                                 DecodedOp* (&returns)[RETURN_STACK_DEPTH],
                                                 AddressChange change) {
    done(l);
    const int r = op->reg;
    const Jump j = indirect_op(op, ops, l.regs[r]);
    l.s->ret_stack[l.depth] = op->addr;
    returns[l.depth] = op + 1;
    ++l.depth;
    change_register(l.regs[r], change);
    return j;
}

[[gnu::always_inline]] inline bool stack_full(const RunLocals& l) {
    return static_cast<unsigned>(l.depth) >= RETURN_STACK_DEPTH;
}

} // namespace mk52::fast
