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
// have had. The handlers' bodies are in run_handlers.h; this file holds the
// labels and the jumps between them.
#include "engine/calc_run.h"

#include "engine/calc_step.h"
#include "engine/compiled_run.h"
#include "engine/decoded_program.h"
#include "engine/instruction_table.h"
#include "engine/run_handlers.h"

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

} // namespace

// Long, mostly its label table and one-line labels: a threaded loop's
// labels reach only within one function.
// NOLINTNEXTLINE(readability-function-size)
StepResult run_decoded(CalcState& s, uint64_t& steps_left) {
    // One entry per kind, in the order of OpKind.
    static const void* const HANDLERS[] = {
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
    // A kind without an entry would jump to null.
    static_assert(sizeof HANDLERS / sizeof HANDLERS[0] == OP_KIND_COUNT);

#define MK52_PAIR_ENTRY(first, second, kind) &&op_##first##_then_##second,
#define MK52_PAIR_ROW_ENTRIES(first, kind) MK52_PAIR_SECONDS(MK52_PAIR_ENTRY, first)
    static const void* const PAIR_HANDLERS[] = {MK52_PAIR_FIRSTS(MK52_PAIR_ROW_ENTRIES)};
    static_assert(sizeof PAIR_HANDLERS / sizeof PAIR_HANDLERS[0] ==
                  PAIR_FIRST_COUNT * PAIR_SECOND_COUNT);
#undef MK52_PAIR_ENTRY
#undef MK52_PAIR_ROW_ENTRIES
    static const DecodeHandlers ENTRIES = {HANDLERS, PAIR_HANDLERS};

    DecodedProgram& d = decoded_cache;
    if (!decoded_matches(d, s)) decode_program(d, s, ENTRIES);
    DecodedOp* const ops = d.ops;

    uint32_t pc = s.pc;
    DecodedOp* op = nullptr; // the code at pc, while pc is within the table
    fast::RunLocals l{&s, s.regs, 0.0, 0.0, 0.0, 0.0, 0.0, 0, s.ret_depth};
    fast::load_locals(l, s);
    const uint32_t limit = s.run_limit;
    uint64_t left = steps_left;
    StepResult result = STEP_OK; // set only on the way out
    // Where each return entry goes on, as decoded addresses (null beyond
    // them). The state's return stack is written at every call, so that
    // only the depth needs storing on the way out.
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
    // To a jump's decoded op, or beyond the decoded addresses.
#define MK52_GO_TO(jump)                                                                           \
    do {                                                                                           \
        const fast::Jump j_ = (jump);                                                              \
        if (j_.to == nullptr) {                                                                    \
            pc = j_.far;                                                                           \
            goto op_far;                                                                           \
        }                                                                                          \
        op = j_.to;                                                                                \
        MK52_NEXT();                                                                               \
    } while (0)
    // A code that goes on at the next address, or hands itself to calc_step.
#define MK52_STRAIGHT(body)                                                                        \
    do {                                                                                           \
        if (!fast::body(l, *op)) goto op_general;                                                  \
        ++op;                                                                                      \
        MK52_NEXT();                                                                               \
    } while (0)
    // Indirect conditional jump: straight on when go_on, R[r] changed either way.
#define MK52_INDIRECT(go_on, change)                                                               \
    do {                                                                                           \
        const fast::Jump j = fast::indirect_jump(l, op, ops, AddressChange::change);               \
        if (go_on) {                                                                               \
            ++op;                                                                                  \
            MK52_NEXT();                                                                           \
        }                                                                                          \
        MK52_GO_TO(j);                                                                             \
    } while (0)
#define MK52_INDIRECT_CALL(change)                                                                 \
    do {                                                                                           \
        if (fast::stack_full(l)) goto op_general;                                                  \
        MK52_GO_TO(fast::indirect_call(l, op, ops, returns, AddressChange::change));               \
    } while (0)

    // The bodies of the codes that may end a pair, each written out both
    // at its own label and in every pair it ends: a pair then has no jump
    // into another handler, which the page's build turns into one more
    // pass through its single dispatch table.
#define MK52_DO_digit MK52_STRAIGHT(digit)
#define MK52_DO_negate MK52_STRAIGHT(negate)
#define MK52_DO_clear_x MK52_STRAIGHT(clear_x)
#define MK52_DO_enter MK52_STRAIGHT(enter)
#define MK52_DO_last_x MK52_STRAIGHT(last_x)
#define MK52_DO_add MK52_STRAIGHT(add)
#define MK52_DO_subtract MK52_STRAIGHT(subtract)
#define MK52_DO_multiply MK52_STRAIGHT(multiply)
#define MK52_DO_divide MK52_STRAIGHT(divide)
#define MK52_DO_swap MK52_STRAIGHT(swap)
#define MK52_DO_nothing MK52_STRAIGHT(nothing)
#define MK52_DO_store MK52_STRAIGHT(store)
#define MK52_DO_recall MK52_STRAIGHT(recall)
#define MK52_DO_istore MK52_STRAIGHT(istore)
#define MK52_DO_irecall MK52_STRAIGHT(irecall)
#define MK52_DO_stop                                                                               \
    do {                                                                                           \
        fast::done(l);                                                                             \
        pc = op->addr + 1u;                                                                        \
        result = STEP_STOP;                                                                        \
        goto done_pc;                                                                              \
    } while (0)
#define MK52_DO_goto                                                                               \
    do {                                                                                           \
        fast::done(l);                                                                             \
        op = op->target;                                                                           \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DO_return                                                                             \
    do {                                                                                           \
        if (!fast::can_return(l)) goto op_general;                                                 \
        fast::done(l);                                                                             \
        if (l.depth == 0) {                                                                        \
            op = &ops[2];                                                                          \
            MK52_NEXT();                                                                           \
        }                                                                                          \
        op = fast::pop_return(l, returns);                                                         \
        if (op == nullptr) {                                                                       \
            pc = fast::return_address(l);                                                          \
            goto op_far;                                                                           \
        }                                                                                          \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DO_call                                                                               \
    do {                                                                                           \
        if (!fast::call(l, op, returns)) goto op_general;                                          \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DO_BRANCH(go_on)                                                                      \
    do {                                                                                           \
        op = fast::branch(l, op, go_on);                                                           \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DO_if_nonzero MK52_DO_BRANCH(l.x != 0.0)
#define MK52_DO_if_not_negative MK52_DO_BRANCH(l.x >= 0.0)
#define MK52_DO_if_negative MK52_DO_BRANCH(l.x < 0.0)
#define MK52_DO_if_zero MK52_DO_BRANCH(l.x == 0.0)
#define MK52_DO_loop                                                                               \
    do {                                                                                           \
        op = fast::loop(l, op);                                                                    \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DO_loop_self                                                                          \
    do {                                                                                           \
        if (fast::loop_self(l, *op, left)) MK52_NEXT(); /* op stays */                             \
        op += 2;                                                                                   \
        MK52_NEXT();                                                                               \
    } while (0)
#define MK52_DO_igoto_keep MK52_INDIRECT(false, Keep)
#define MK52_DO_icall_keep MK52_INDIRECT_CALL(Keep)

    MK52_GO_ANY(pc);

op_general : {
    // The reference step, on the state as the run has it so far.
    const uint32_t at = op->addr;
    s.pc = static_cast<uint16_t>(at);
    fast::store_locals(s, l);
    const StepResult r = calc_step(s);
    pc = s.pc;
    fast::load_locals(l, s);
    // A call pushes and changes the depth; only then can an entry differ.
    if (s.ret_depth != l.depth) {
        l.depth = s.ret_depth;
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
#define MK52_SINGLE(name, kind) op_##name : MK52_DO_##name;
    MK52_PAIR_FIRSTS(MK52_SINGLE)
#define MK52_PAIR(first, second, kind)                                                             \
    op_##first##_then_##second : if (!fast::first(l, *op)) goto op_general;                        \
    ++op;                                                                                          \
    if (__builtin_sub_overflow(left, 1, &left)) goto out_of_steps;                                 \
    MK52_DO_##second;
#define MK52_PAIR_ROW(first, kind) MK52_PAIR_SECONDS(MK52_PAIR, first)
    MK52_PAIR_FIRSTS(MK52_PAIR_ROW)

op_point:
    MK52_STRAIGHT(point);
op_pi:
    MK52_STRAIGHT(pi);
op_sqrt:
    MK52_STRAIGHT(square_root);
op_square:
    MK52_STRAIGHT(square);
op_reciprocal:
    MK52_STRAIGHT(reciprocal);
op_rotate:
    MK52_STRAIGHT(rotate);
op_set_ppzu_addr:
    MK52_STRAIGHT(set_ppzu_addr);
op_abs:
    MK52_STRAIGHT(absolute);
op_sign:
    MK52_STRAIGHT(sign);
op_int_part:
    MK52_STRAIGHT(int_part);
op_frac_part:
    MK52_STRAIGHT(frac_part);
op_max:
    MK52_STRAIGHT(maximum);
op_pow10:
    MK52_STRAIGHT(pow10);
op_exp:
    MK52_STRAIGHT(exp);
op_lg:
    MK52_STRAIGHT(lg);
op_ln:
    MK52_STRAIGHT(ln);
op_arcsin:
    MK52_STRAIGHT(arcsin);
op_arccos:
    MK52_STRAIGHT(arccos);
op_arctan:
    MK52_STRAIGHT(arctan);
op_sin:
    MK52_STRAIGHT(sine);
op_cos:
    MK52_STRAIGHT(cosine);
op_tan:
    MK52_STRAIGHT(tangent);
op_power:
    MK52_STRAIGHT(power);
op_and:
    MK52_STRAIGHT(logic_and);
op_or:
    MK52_STRAIGHT(logic_or);
op_xor:
    MK52_STRAIGHT(logic_xor);
op_invert:
    MK52_STRAIGHT(logic_invert);
op_exponent:
    // Goes on after the exponent digits.
    if (!fast::exponent(l, *op)) goto op_general;
    op = op->target;
    MK52_NEXT();

op_stop:
    MK52_DO_stop;
op_goto:
    MK52_DO_goto;
op_return:
    MK52_DO_return;
op_call:
    MK52_DO_call;
op_if_nonzero:
    MK52_DO_if_nonzero;
op_if_not_negative:
    MK52_DO_if_not_negative;
op_if_negative:
    MK52_DO_if_negative;
op_if_zero:
    MK52_DO_if_zero;
op_loop:
    MK52_DO_loop;
op_loop_self:
    MK52_DO_loop_self;

op_igoto_dec:
    MK52_INDIRECT(false, Down);
op_igoto_inc:
    MK52_INDIRECT(false, Up);
op_igoto_keep:
    MK52_DO_igoto_keep;
op_icall_dec:
    MK52_INDIRECT_CALL(Down);
op_icall_inc:
    MK52_INDIRECT_CALL(Up);
op_icall_keep:
    MK52_DO_icall_keep;
op_iif_nonzero_dec:
    MK52_INDIRECT(l.x != 0.0, Down);
op_iif_nonzero_inc:
    MK52_INDIRECT(l.x != 0.0, Up);
op_iif_nonzero_keep:
    MK52_INDIRECT(l.x != 0.0, Keep);
op_iif_not_negative_dec:
    MK52_INDIRECT(l.x >= 0.0, Down);
op_iif_not_negative_inc:
    MK52_INDIRECT(l.x >= 0.0, Up);
op_iif_not_negative_keep:
    MK52_INDIRECT(l.x >= 0.0, Keep);
op_iif_negative_dec:
    MK52_INDIRECT(l.x < 0.0, Down);
op_iif_zero_dec:
    MK52_INDIRECT(l.x == 0.0, Down);

#undef MK52_NEXT
#undef MK52_GO_ANY
#undef MK52_GO_TO
#undef MK52_STRAIGHT
#undef MK52_INDIRECT
#undef MK52_INDIRECT_CALL
#undef MK52_SINGLE
#undef MK52_PAIR
#undef MK52_PAIR_ROW
#undef MK52_DO_digit
#undef MK52_DO_negate
#undef MK52_DO_clear_x
#undef MK52_DO_enter
#undef MK52_DO_last_x
#undef MK52_DO_add
#undef MK52_DO_subtract
#undef MK52_DO_multiply
#undef MK52_DO_divide
#undef MK52_DO_swap
#undef MK52_DO_nothing
#undef MK52_DO_store
#undef MK52_DO_recall
#undef MK52_DO_istore
#undef MK52_DO_irecall
#undef MK52_DO_stop
#undef MK52_DO_goto
#undef MK52_DO_return
#undef MK52_DO_call
#undef MK52_DO_BRANCH
#undef MK52_DO_if_nonzero
#undef MK52_DO_if_not_negative
#undef MK52_DO_if_negative
#undef MK52_DO_if_zero
#undef MK52_DO_loop
#undef MK52_DO_loop_self
#undef MK52_DO_igoto_keep
#undef MK52_DO_icall_keep

out_of_steps:
    left = 0;
    pc = op->addr;
done_pc:
    steps_left = left;
    s.pc = static_cast<uint16_t>(pc);
    fast::store_locals(s, l);
    return result;
}

namespace {

// The page runs a program as code compiled for it (compiled_run.h).
StepResult run_steps(CalcState& s, uint64_t& steps_left) {
#ifdef __EMSCRIPTEN__
    return run_compiled(s, steps_left);
#else
    return run_decoded(s, steps_left);
#endif
}

} // namespace

StepResult calc_run(CalcState& s) {
    // A run has no step limit; the count only says when to look again.
    for (;;) {
        uint64_t left = UINT64_MAX;
        const StepResult r = run_steps(s, left);
        if (r != STEP_OK || s.pc >= s.run_limit) return r;
    }
}

bool calc_run_budget(CalcState& s, uint32_t max_steps, StepResult* result, uint32_t* steps) {
    uint64_t left = max_steps;
    const StepResult r = run_steps(s, left);
    const bool finished = r != STEP_OK || s.pc >= s.run_limit;
    if (result != nullptr) *result = r;
    if (steps != nullptr) *steps = static_cast<uint32_t>(max_steps - left);
    return finished;
}

} // namespace mk52
