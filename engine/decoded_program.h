// The run loops' view of program memory: every address decoded once into
// the kind of its fast form and that form's operand, so that a run does not
// decode a code again at every step. Codes without a fast form decode to
// OP_GENERAL, which the run loops hand to calc_step.
#pragma once

#include "engine/calc_state.h"
#include "engine/instruction_table.h"

#include <cstdint>

namespace mk52 {

// OpKind, the fast forms, is in the instruction table.

// One decoded address. handler is the run loop's entry for kind; target the
// decoded jump or loop target (its address in arg); addr the address itself;
// arg also the digit of a digit code; reg the register number. An indirect
// jump or call keeps the register value it last went by in last_value
// (NaN, equal to nothing, when decoded) and where that took it in target,
// so that the next time the same value goes there with one comparison.
struct DecodedOp {
    const void* handler;
    DecodedOp* target;
    double last_value;
    uint16_t addr;
    uint16_t arg;
    uint8_t reg;
    uint8_t kind;
};

// Pairs: where a code that always goes on at the next address is followed
// by a common one, the first address dispatches to a handler for both, one
// dispatch for two steps. The leading codes either go straight on or hand
// themselves to calc_step before they change anything. X(name, kind).
#define MK52_PAIR_FIRSTS(X)                                                                        \
    X(digit, OP_DIGIT)                                                                             \
    X(negate, OP_NEGATE)                                                                           \
    X(clear_x, OP_CLEAR_X)                                                                         \
    X(enter, OP_ENTER)                                                                             \
    X(last_x, OP_LAST_X)                                                                           \
    X(add, OP_ADD)                                                                                 \
    X(subtract, OP_SUBTRACT)                                                                       \
    X(multiply, OP_MULTIPLY)                                                                       \
    X(divide, OP_DIVIDE)                                                                           \
    X(swap, OP_SWAP)                                                                               \
    X(nothing, OP_NOTHING)                                                                         \
    X(store, OP_STORE)                                                                             \
    X(recall, OP_RECALL)                                                                           \
    X(istore, OP_ISTORE)                                                                           \
    X(irecall, OP_IRECALL)
// The codes that may follow in a pair, for each leading one F:
// X(F, name, kind). In the page's build every handler is one case of a
// single switch, and the speed the browser's compiler gets out of it moves
// between levels as much as 2.5 times apart with small changes anywhere in
// the loop (one pair more or fewer, a field less), not with its size alone.
// Of the sets measured, the one without jumps, calls, returns, stops and
// branches as a pair's second code (loops stay) ran fastest there.
#define MK52_PAIR_SECONDS(X, F)                                                                    \
    X(F, digit, OP_DIGIT)                                                                          \
    X(F, negate, OP_NEGATE)                                                                        \
    X(F, clear_x, OP_CLEAR_X)                                                                      \
    X(F, enter, OP_ENTER)                                                                          \
    X(F, last_x, OP_LAST_X)                                                                        \
    X(F, add, OP_ADD)                                                                              \
    X(F, subtract, OP_SUBTRACT)                                                                    \
    X(F, multiply, OP_MULTIPLY)                                                                    \
    X(F, divide, OP_DIVIDE)                                                                        \
    X(F, swap, OP_SWAP)                                                                            \
    X(F, nothing, OP_NOTHING)                                                                      \
    X(F, store, OP_STORE)                                                                          \
    X(F, recall, OP_RECALL)                                                                        \
    X(F, istore, OP_ISTORE)                                                                        \
    X(F, irecall, OP_IRECALL)                                                                      \
    X(F, loop, OP_LOOP)                                                                            \
    X(F, loop_self, OP_LOOP_SELF)                                                                  \
    MK52_PAIR_JUMP_SECONDS(X, F)
#ifdef __EMSCRIPTEN__
#define MK52_PAIR_JUMP_SECONDS(X, F)
#else
#define MK52_PAIR_JUMP_SECONDS(X, F)                                                               \
    X(F, goto, OP_GOTO)                                                                            \
    X(F, call, OP_CALL)                                                                            \
    X(F, return, OP_RETURN)                                                                        \
    X(F, stop, OP_STOP)                                                                            \
    X(F, if_nonzero, OP_IF_NONZERO)                                                                \
    X(F, if_not_negative, OP_IF_NOT_NEGATIVE)                                                      \
    X(F, if_negative, OP_IF_NEGATIVE)                                                              \
    X(F, if_zero, OP_IF_ZERO)                                                                      \
    X(F, igoto_keep, OP_IGOTO_KEEP)                                                                \
    X(F, icall_keep, OP_ICALL_KEEP)
#endif

// Adds one per row to the 0 before it; no parentheses can go round it.
#define MK52_COUNT_ONE(...) +1 // NOLINT(bugprone-macro-parentheses)
constexpr int PAIR_FIRST_COUNT = 0 MK52_PAIR_FIRSTS(MK52_COUNT_ONE);
constexpr int PAIR_SECOND_COUNT = 0 MK52_PAIR_SECONDS(MK52_COUNT_ONE, _);
#undef MK52_COUNT_ONE

// The run loop's entries: one per kind, and one per pair, row by leading
// code in the order of MK52_PAIR_FIRSTS, column by MK52_PAIR_SECONDS.
struct DecodeHandlers {
    const void* const* single; // OP_KIND_COUNT entries
    const void* const* pairs;  // PAIR_FIRST_COUNT * PAIR_SECOND_COUNT entries
};

// Addresses 0..PROGRAM_SIZE: a run reaches PROGRAM_SIZE by going straight
// on from the last cell.
constexpr int DECODED_SIZE = PROGRAM_SIZE + 1;

struct DecodedProgram {
    DecodedOp ops[DECODED_SIZE];
    uint8_t program[PROGRAM_SIZE]; // the bytes ops were decoded from
    uint16_t limit;                // the run limit they were decoded for, at most DECODED_SIZE
    bool valid;
};

// The decoded form of address p (0..PROGRAM_SIZE) of program under the run
// limit limit; its handler and target are left null.
DecodedOp decode_op(const uint8_t* program, int p, uint32_t limit);

// True when d was decoded from s's program memory and run limit.
bool decoded_matches(const DecodedProgram& d, const CalcState& s);

// Decodes s's program memory into d with the run loop's entries.
void decode_program(DecodedProgram& d, const CalcState& s, const DecodeHandlers& handlers);

} // namespace mk52
