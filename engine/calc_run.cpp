// The run loops: a threaded interpreter over the decoded program. Every
// decoded address holds the entry of its handler, and every handler ends by
// jumping straight to the next address's entry, so that each code's jump is
// predicted on its own. Where a code that always goes on is followed by a
// common one, the first address's entry runs both (decoded_program.h). The
// stack, X1, pc and the entry position live in locals for the whole run, so
// stack moves are register moves; so does the return depth, with each return
// entry also kept as the decoded address it goes on at. The registers and
// everything else stay in the state.
//
// A handler does exactly what calc_step does for its code, or, where a case
// is unusual (a zero divisor, a full return stack, a register index out of
// range, a fraction digit past the table of powers of ten, a maths error),
// hands the code unchanged to calc_step, which
// stays the one reference for what every code does. It decides before it
// changes anything, so that calc_step starts from the state the step would
// have had.
#include "engine/calc_run.h"

#include "engine/angles.h"
#include "engine/calc_step.h"
#include "engine/decoded_program.h"
#include "engine/digit_logic.h"
#include "engine/indirect_target.h"
#include "engine/powers_of_ten.h"

#include <cmath>

namespace mk52 {

namespace {

// The decoded form of the program last run on this thread. CalcState is a
// plain record that anyone may write, so the decoded form is not trusted
// across calls: every run compares it with program memory first (256 bytes,
// a small part of a slice) and decodes again when they differ.
thread_local DecodedProgram decoded_cache;

// Where each entry of s's return stack goes on: the decoded address after
// it, null beyond the decoded addresses (a damaged entry).
void load_returns(const CalcState& s, DecodedOp* ops, DecodedOp* (&returns)[RETURN_STACK_DEPTH]) {
    for (int i = 0; i < RETURN_STACK_DEPTH; ++i) {
        const uint32_t a = (static_cast<uint32_t>(s.ret_stack[i]) + 1) & 0xFFFFu;
        returns[i] = a <= PROGRAM_SIZE ? &ops[a] : nullptr;
    }
}

// The decoded op an indirect code at o goes to by the register value v: the
// one it went to last when v is the same, without converting v again; null
// beyond the decoded addresses, with the address in far.
inline DecodedOp* indirect_op(DecodedOp* o, DecodedOp* ops, double v, uint32_t& far) {
    if (v == o->last_value) return o->target; // NaN is equal to nothing
    const uint32_t a = indirect_target(v);
    if (a > PROGRAM_SIZE) {
        far = a;
        return nullptr;
    }
    o->last_value = v;
    o->target = &ops[a];
    return o->target;
}

// Runs at most left steps of s from its pc, counting them off left. The
// result of the last step; STEP_OK also when the run reached its limit or
// left ran out.
StepResult run_decoded(CalcState& s, uint64_t& steps_left) {
    static const void* const HANDLERS[OP_KIND_COUNT] = {
        &&op_general,
        &&op_at_limit,
        &&op_beyond,
        &&op_digit,
        &&op_negate,
        &&op_clear_x,
        &&op_enter,
        &&op_last_x,
        &&op_add,
        &&op_subtract,
        &&op_multiply,
        &&op_divide,
        &&op_swap,
        &&op_pi,
        &&op_sqrt,
        &&op_square,
        &&op_reciprocal,
        &&op_rotate,
        &&op_nothing,
        &&op_set_ppzu_addr,
        &&op_abs,
        &&op_sign,
        &&op_int_part,
        &&op_frac_part,
        &&op_max,
        &&op_store,
        &&op_recall,
        &&op_stop,
        &&op_goto,
        &&op_return,
        &&op_call,
        &&op_if_nonzero,
        &&op_if_not_negative,
        &&op_if_negative,
        &&op_if_zero,
        &&op_loop,
        &&op_loop_self,
        &&op_igoto_dec,
        &&op_igoto_inc,
        &&op_igoto_keep,
        &&op_icall_dec,
        &&op_icall_inc,
        &&op_icall_keep,
        &&op_iif_nonzero_dec,
        &&op_iif_nonzero_inc,
        &&op_iif_nonzero_keep,
        &&op_iif_not_negative_dec,
        &&op_iif_not_negative_inc,
        &&op_iif_not_negative_keep,
        &&op_iif_negative_dec,
        &&op_iif_zero_dec,
        &&op_istore,
        &&op_irecall,
        &&op_point,
        &&op_exponent,
        &&op_pow10,
        &&op_exp,
        &&op_lg,
        &&op_ln,
        &&op_arcsin,
        &&op_arccos,
        &&op_arctan,
        &&op_sin,
        &&op_cos,
        &&op_tan,
        &&op_power,
        &&op_and,
        &&op_or,
        &&op_xor,
        &&op_invert,
    };

#define MK52_PAIR_ENTRY(first, second, kind) &&op_##first##_then_##second,
#define MK52_PAIR_ROW_ENTRIES(first, kind) MK52_PAIR_SECONDS(MK52_PAIR_ENTRY, first)
    static const void* const PAIR_HANDLERS[PAIR_FIRST_COUNT * PAIR_SECOND_COUNT] = {
        MK52_PAIR_FIRSTS(MK52_PAIR_ROW_ENTRIES)};
#undef MK52_PAIR_ENTRY
#undef MK52_PAIR_ROW_ENTRIES
    static const DecodeHandlers ENTRIES = {HANDLERS, PAIR_HANDLERS};

    DecodedProgram& d = decoded_cache;
    if (!decoded_matches(d, s)) decode_program(d, s, ENTRIES);
    DecodedOp* const ops = d.ops;
    double* const regs = s.regs;

    uint32_t pc = s.pc;
    DecodedOp* op = nullptr; // the code at pc, while pc is within the table
    double x = s.x;
    double y = s.y;
    double z = s.z;
    double t = s.t;
    double x1 = s.x1;
    int entry = s.entry_pos;
    const uint32_t limit = s.run_limit;
    uint64_t left = steps_left;
    StepResult result = STEP_OK; // set only on the way out
    // The return depth, and where each return entry goes on, as decoded
    // addresses (null beyond them). The state's return stack is written at
    // every call, so that only the depth needs storing on the way out.
    int depth = s.ret_depth;
    DecodedOp* returns[RETURN_STACK_DEPTH];
    load_returns(s, ops, returns);

    // To the next step, the one at op.
#define MK52_NEXT()                                                                                \
    do {                                                                                           \
        if (__builtin_sub_overflow(left, 1, &left)) goto out_of_steps;                             \
        goto * op->handler;                                                                        \
    } while (0)
    // To the next step at an address that may lie anywhere.
#define MK52_GO_ANY(address)                                                                       \
    do {                                                                                           \
        pc = (address);                                                                            \
        if (pc > PROGRAM_SIZE) goto op_far;                                                        \
        op = &ops[pc];                                                                             \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_LIFT()                                                                                \
    do {                                                                                           \
        t = z;                                                                                     \
        z = y;                                                                                     \
        y = x;                                                                                     \
    } while (0)
#define MK52_DROP()                                                                                \
    do {                                                                                           \
        y = z;                                                                                     \
        z = t;                                                                                     \
    } while (0)
    // Codes of groups 1 and above end number entry.
#define MK52_ONE(body)                                                                             \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        body;                                                                                      \
        ++op;                                                                                      \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_BINARY(expr)                                                                          \
    MK52_ONE({                                                                                     \
        x1 = x;                                                                                    \
        x = (expr);                                                                                \
        MK52_DROP();                                                                               \
    })
#define MK52_UNARY_X1(expr)                                                                        \
    MK52_ONE({                                                                                     \
        x1 = x;                                                                                    \
        x = (expr);                                                                                \
    })
    // The codes that may lead a pair (PAIR_FIRSTS): each body either hands
    // its code to calc_step before changing anything or ends with the state
    // of its step, going on at the next address.
#define MK52_BODY_digit()                                                                          \
    do {                                                                                           \
        /* Fraction digits by the table of exact powers of ten; those far                          \
           past the point, and damaged positions, go to calc_step. */                              \
        if (entry == ENTRY_DONE) {                                                                 \
            MK52_LIFT();                                                                           \
            x = 0.0;                                                                               \
            entry = 0;                                                                             \
            x = x * 10.0 + op->arg;                                                                \
        } else if (entry <= 0) {                                                                   \
            entry = 0;                                                                             \
            x = x * 10.0 + op->arg;                                                                \
        } else if (entry < EXACT_POWERS_OF_TEN) {                                                  \
            x = x + op->arg / POWERS_OF_TEN[entry];                                                \
            ++entry;                                                                               \
        } else {                                                                                   \
            goto op_general;                                                                       \
        }                                                                                          \
    } while (0)
#define MK52_BODY_negate()                                                                         \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        x = -x;                                                                                    \
    } while (0)
#define MK52_BODY_clear_x()                                                                        \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        x = 0.0;                                                                                   \
    } while (0)
#define MK52_BODY_enter()                                                                          \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        MK52_LIFT();                                                                               \
    } while (0)
#define MK52_BODY_last_x()                                                                         \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        MK52_LIFT();                                                                               \
        x = x1;                                                                                    \
    } while (0)
#define MK52_BODY_BINARY(expr)                                                                     \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        x1 = x;                                                                                    \
        x = (expr);                                                                                \
        MK52_DROP();                                                                               \
    } while (0)
#define MK52_BODY_add() MK52_BODY_BINARY(x + y)
#define MK52_BODY_subtract() MK52_BODY_BINARY(y - x)
#define MK52_BODY_multiply() MK52_BODY_BINARY(x* y)
#define MK52_BODY_divide()                                                                         \
    do {                                                                                           \
        if (x == 0.0) goto op_general;                                                             \
        MK52_BODY_BINARY(y / x);                                                                   \
    } while (0)
#define MK52_BODY_swap()                                                                           \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        const double old = x;                                                                      \
        x = y;                                                                                     \
        y = old;                                                                                   \
    } while (0)
#define MK52_BODY_nothing()                                                                        \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
    } while (0)
#define MK52_BODY_store()                                                                          \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        regs[op->reg] = x;                                                                         \
    } while (0)
#define MK52_BODY_recall()                                                                         \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        MK52_LIFT();                                                                               \
        x = regs[op->reg];                                                                         \
    } while (0)
    // К П and К ИП: the decremented R[r] must be a register number;
    // otherwise calc_step refuses the code.
#define MK52_BODY_istore()                                                                         \
    do {                                                                                           \
        const int r = op->reg;                                                                     \
        const double v = regs[r] - 1.0;                                                            \
        if (!(v >= 0.0 && v <= 15.0)) goto op_general;                                             \
        entry = ENTRY_DONE;                                                                        \
        regs[r] = v;                                                                               \
        regs[static_cast<int>(v)] = x;                                                             \
    } while (0)
#define MK52_BODY_irecall()                                                                        \
    do {                                                                                           \
        const int r = op->reg;                                                                     \
        const double v = regs[r] - 1.0;                                                            \
        if (!(v >= 0.0 && v <= 15.0)) goto op_general;                                             \
        entry = ENTRY_DONE;                                                                        \
        MK52_LIFT();                                                                               \
        regs[r] = v;                                                                               \
        x = regs[static_cast<int>(v)];                                                             \
    } while (0)
    // Direct conditional jump: straight on past the operand when go_on.
#define MK52_IF(go_on)                                                                             \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        op = (go_on) ? op + 2 : op->target;                                                        \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DEC(r) regs[r] -= 1.0
#define MK52_INC(r) regs[r] += 1.0
#define MK52_KEEP(r) (void)(r)
    // To the decoded op to, or beyond the decoded addresses to far.
#define MK52_GO_TO(to, far)                                                                        \
    do {                                                                                           \
        if ((to) == nullptr) {                                                                     \
            pc = (far);                                                                            \
            goto op_far;                                                                           \
        }                                                                                          \
        op = (to);                                                                                 \
        MK52_NEXT();                                                                               \
    } while (0)
    // Indirect conditional jump: the target from R[r] before its change.
#define MK52_IIF(go_on, change)                                                                    \
    do {                                                                                           \
        entry = ENTRY_DONE;                                                                        \
        const int r = op->reg;                                                                     \
        uint32_t far = 0;                                                                          \
        DecodedOp* const to = indirect_op(op, ops, regs[r], far);                                  \
        change(r);                                                                                 \
        if (go_on) {                                                                               \
            ++op;                                                                                  \
            MK52_NEXT();                                                                           \
        }                                                                                          \
        MK52_GO_TO(to, far);                                                                       \
    } while (0)
    // The return entry is the call's own address: the return goes on after it.
#define MK52_ICALL(change)                                                                         \
    do {                                                                                           \
        if (static_cast<unsigned>(depth) >= RETURN_STACK_DEPTH) goto op_general;                   \
        entry = ENTRY_DONE;                                                                        \
        const int r = op->reg;                                                                     \
        uint32_t far = 0;                                                                          \
        DecodedOp* const to = indirect_op(op, ops, regs[r], far);                                  \
        s.ret_stack[depth] = op->addr;                                                             \
        returns[depth] = op + 1;                                                                   \
        ++depth;                                                                                   \
        change(r);                                                                                 \
        MK52_GO_TO(to, far);                                                                       \
    } while (0)

    MK52_GO_ANY(pc);

op_general : {
    // The reference step, on the state as the run has it so far.
    const uint32_t at = op->addr;
    s.pc = static_cast<uint16_t>(at);
    s.x = x;
    s.y = y;
    s.z = z;
    s.t = t;
    s.x1 = x1;
    s.entry_pos = static_cast<int16_t>(entry);
    s.ret_depth = static_cast<int16_t>(depth);
    const StepResult r = calc_step(s);
    pc = s.pc;
    x = s.x;
    y = s.y;
    z = s.z;
    t = s.t;
    x1 = s.x1;
    entry = s.entry_pos;
    // A call pushes and changes the depth; only then can an entry differ.
    if (s.ret_depth != depth) {
        depth = s.ret_depth;
        load_returns(s, ops, returns);
    }
    if (r != STEP_OK) {
        result = r;
        goto done_pc;
    }
    // ↑↓ may have read ППЗУ bytes into program memory, even into the cell
    // being run: the decoded form follows them.
    if (at < PROGRAM_SIZE && d.program[at] == CODE_PPZU_TRANSFER && !decoded_matches(d, s))
        decode_program(d, s, ENTRIES);
    MK52_GO_ANY(pc);
}
op_at_limit:
    ++left; // no step was taken here
    pc = op->addr;
    goto done_pc;
op_beyond:
    // A step past program memory is refused; pc stays.
    pc = op->addr;
    result = STEP_BAD_CODE;
    goto done_pc;
op_far:
    // pc beyond the decoded addresses: the run ends there or, below the
    // limit, the step there is refused.
    if (pc >= limit) goto done_pc;
    if (left == 0) goto done_pc;
    --left;
    result = STEP_BAD_CODE;
    goto done_pc;

    // The leading codes alone, and each followed by its second: one
    // dispatch for two steps. The second step is counted like any other, so
    // that a budget may end between the two.
#define MK52_SINGLE(name, kind)                                                                    \
    op_##name : MK52_BODY_##name();                                                                \
    ++op;                                                                                          \
    MK52_NEXT();
    MK52_PAIR_FIRSTS(MK52_SINGLE)
#define MK52_PAIR(first, second, kind)                                                             \
    op_##first##_then_##second : MK52_BODY_##first();                                              \
    ++op;                                                                                          \
    if (__builtin_sub_overflow(left, 1, &left)) goto out_of_steps;                                 \
    goto op_##second;
#define MK52_PAIR_ROW(first, kind) MK52_PAIR_SECONDS(MK52_PAIR, first)
    MK52_PAIR_FIRSTS(MK52_PAIR_ROW)
#undef MK52_SINGLE
#undef MK52_PAIR
#undef MK52_PAIR_ROW
op_pi:
    MK52_ONE(x = PI_CONSTANT);
op_sqrt:
    if (x < 0.0) goto op_general;
    MK52_ONE(x = std::sqrt(x));
op_square:
    MK52_ONE(x = x * x);
op_reciprocal:
    if (x == 0.0) goto op_general;
    MK52_ONE(x = 1.0 / x);
op_rotate:
    MK52_ONE({
        x1 = x;
        const double old = x;
        x = y;
        y = z;
        z = t;
        t = old;
    });
op_set_ppzu_addr:
    MK52_ONE(s.ppzu_addr = x);
op_abs:
    MK52_UNARY_X1(std::fabs(x));
op_sign:
    MK52_UNARY_X1(x >= 0.0 ? 1.0 : -1.0);
op_int_part:
    MK52_UNARY_X1(std::floor(x));
op_frac_part:
    MK52_UNARY_X1(x - std::floor(x));
op_max:
    MK52_ONE({
        if (y > x) {
            x1 = x;
            x = y;
        }
    });

op_stop:
    entry = ENTRY_DONE;
    pc = op->addr + 1u;
    result = STEP_STOP;
    goto done_pc;
op_goto:
    entry = ENTRY_DONE;
    op = op->target;
    MK52_NEXT();
op_return:
    if (static_cast<unsigned>(depth) > RETURN_STACK_DEPTH) goto op_general;
    entry = ENTRY_DONE;
    if (depth == 0) {
        op = &ops[2];
        MK52_NEXT();
    }
    --depth;
    MK52_GO_TO(returns[depth], (static_cast<uint32_t>(s.ret_stack[depth]) + 1) & 0xFFFFu);
op_call:
    // The return entry is the operand's address: the return goes on after it.
    if (static_cast<unsigned>(depth) >= RETURN_STACK_DEPTH) goto op_general;
    entry = ENTRY_DONE;
    s.ret_stack[depth] = static_cast<uint16_t>(op->addr + 1);
    returns[depth] = op + 2;
    ++depth;
    op = op->target;
    MK52_NEXT();
op_if_nonzero:
    MK52_IF(x != 0.0);
op_if_not_negative:
    MK52_IF(x >= 0.0);
op_if_negative:
    MK52_IF(x < 0.0);
op_if_zero:
    MK52_IF(x == 0.0);
op_loop : {
    entry = ENTRY_DONE;
    double& counter = regs[op->reg];
    const double v = counter;
    if (v > 1.0) {
        counter = v - 1.0;
        op = op->target;
    } else {
        counter = 0.0;
        op += 2;
    }
    MK52_NEXT();
}
op_loop_self : {
    // Jumping to itself, the loop changes nothing but its counter until it
    // ends: the repetitions count down here, each one a step.
    entry = ENTRY_DONE;
    double& counter = regs[op->reg];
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
        MK52_NEXT(); // op stays
    }
    counter = 0.0;
    op += 2;
    MK52_NEXT();
}

op_igoto_dec:
    MK52_IIF(false, MK52_DEC);
op_igoto_inc:
    MK52_IIF(false, MK52_INC);
op_igoto_keep:
    MK52_IIF(false, MK52_KEEP);
op_icall_dec:
    MK52_ICALL(MK52_DEC);
op_icall_inc:
    MK52_ICALL(MK52_INC);
op_icall_keep:
    MK52_ICALL(MK52_KEEP);
op_iif_nonzero_dec:
    MK52_IIF(x != 0.0, MK52_DEC);
op_iif_nonzero_inc:
    MK52_IIF(x != 0.0, MK52_INC);
op_iif_nonzero_keep:
    MK52_IIF(x != 0.0, MK52_KEEP);
op_iif_not_negative_dec:
    MK52_IIF(x >= 0.0, MK52_DEC);
op_iif_not_negative_inc:
    MK52_IIF(x >= 0.0, MK52_INC);
op_iif_not_negative_keep:
    MK52_IIF(x >= 0.0, MK52_KEEP);
op_iif_negative_dec:
    MK52_IIF(x < 0.0, MK52_DEC);
op_iif_zero_dec:
    MK52_IIF(x == 0.0, MK52_DEC);

    // Number entry: the point, and ВП with an exponent the table holds.
op_point:
    if (entry == ENTRY_DONE) {
        MK52_LIFT();
        x = 0.0;
        entry = 1;
    } else if (entry <= 0 || entry > ENTRY_DONE) {
        entry = 1;
    }
    ++op;
    MK52_NEXT();
op_exponent:
    if (op->reg >= EXACT_POWERS_OF_TEN) goto op_general;
    entry = ENTRY_DONE;
    x = x * POWERS_OF_TEN[op->reg];
    op = op->target;
    MK52_NEXT();

    // The maths codes call their routines directly; the cases that fail or
    // that the maths error handler reports (domain, pole, overflow, an
    // infinite angle) go to calc_step. None of them but x^y changes X1.
op_pow10 : {
    const double r = std::pow(10.0, x);
    if (std::isinf(r) && std::isfinite(x)) goto op_general;
    MK52_ONE(x = r);
}
op_exp : {
    const double r = std::exp(x);
    if (std::isinf(r) && std::isfinite(x)) goto op_general;
    MK52_ONE(x = r);
}
op_lg:
    if (x <= 0.0) goto op_general;
    MK52_ONE(x = std::log10(x));
op_ln:
    if (x <= 0.0) goto op_general;
    MK52_ONE(x = std::log(x));
op_arcsin:
    if (std::fabs(x) > 1.0) goto op_general;
    MK52_ONE(x = radians_to_angle(std::asin(x), s.angle_mode));
op_arccos:
    if (std::fabs(x) > 1.0) goto op_general;
    MK52_ONE(x = radians_to_angle(std::acos(x), s.angle_mode));
op_arctan:
    MK52_ONE(x = radians_to_angle(std::atan(x), s.angle_mode));
op_sin : {
    const double a = angle_to_radians(x, s.angle_mode);
    if (std::isinf(a)) goto op_general;
    MK52_ONE(x = std::sin(a));
}
op_cos : {
    const double a = angle_to_radians(x, s.angle_mode);
    if (std::isinf(a)) goto op_general;
    MK52_ONE(x = std::cos(a));
}
op_tan : {
    if (tangent_pole(x, s.angle_mode)) goto op_general;
    const double a = angle_to_radians(x, s.angle_mode);
    if (std::isinf(a)) goto op_general;
    MK52_ONE(x = std::tan(a));
}
op_power : {
    // X to the power Y: a negative X with a fractional Y, and an infinite
    // result of finite arguments (overflow, or 0 to a negative power), to
    // calc_step.
    const bool finite = std::isfinite(x) && std::isfinite(y);
    if (finite && x < 0.0 && y != std::trunc(y)) goto op_general;
    const double r = std::pow(x, y);
    if (finite && std::isinf(r)) goto op_general;
    MK52_BINARY(r);
}

    // The digit logic, its digits by integer arithmetic (digit_logic.h).
op_and:
    MK52_UNARY_X1(digit_logic(x, y, LOGIC_AND));
op_or:
    MK52_UNARY_X1(digit_logic(x, y, LOGIC_OR));
op_xor:
    MK52_UNARY_X1(digit_logic(x, y, LOGIC_XOR));
op_invert:
    MK52_UNARY_X1(digit_logic(x, y, LOGIC_INVERT));

#undef MK52_NEXT
#undef MK52_GO_ANY
#undef MK52_LIFT
#undef MK52_DROP
#undef MK52_ONE
#undef MK52_BODY_BINARY
#undef MK52_BODY_digit
#undef MK52_BODY_negate
#undef MK52_BODY_clear_x
#undef MK52_BODY_enter
#undef MK52_BODY_last_x
#undef MK52_BODY_add
#undef MK52_BODY_subtract
#undef MK52_BODY_multiply
#undef MK52_BODY_divide
#undef MK52_BODY_swap
#undef MK52_BODY_nothing
#undef MK52_BODY_store
#undef MK52_BODY_recall
#undef MK52_BODY_istore
#undef MK52_BODY_irecall
#undef MK52_BINARY
#undef MK52_UNARY_X1
#undef MK52_IF
#undef MK52_DEC
#undef MK52_INC
#undef MK52_KEEP
#undef MK52_IIF
#undef MK52_ICALL
#undef MK52_GO_TO

out_of_steps:
    left = 0;
    pc = op->addr;
done_pc:
    steps_left = left;
    s.ret_depth = static_cast<int16_t>(depth);
    s.pc = static_cast<uint16_t>(pc);
    s.x = x;
    s.y = y;
    s.z = z;
    s.t = t;
    s.x1 = x1;
    s.entry_pos = static_cast<int16_t>(entry);
    return result;
}

} // namespace

StepResult calc_run(CalcState& s) {
    // A run has no step limit; the count only says when to look again.
    for (;;) {
        uint64_t left = UINT64_MAX;
        const StepResult r = run_decoded(s, left);
        if (r != STEP_OK || s.pc >= s.run_limit) return r;
    }
}

bool calc_run_budget(CalcState& s, uint32_t max_steps, StepResult* result, uint32_t* steps) {
    uint64_t left = max_steps;
    const StepResult r = run_decoded(s, left);
    const bool finished = r != STEP_OK || s.pc >= s.run_limit;
    if (result != nullptr) *result = r;
    if (steps != nullptr) *steps = static_cast<uint32_t>(max_steps - left);
    return finished;
}

} // namespace mk52
