// The page's run of a stored program as WebAssembly of its own: every address
// of program memory a run reaches below the run limit becomes a block of
// code in one function (a small function is compiled to fast code soon,
// a large one only later), so that a straight line of steps runs without a dispatch at
// every step, and a jump forward is a branch to its block. Jumps backward,
// returns and indirect jumps go through one table of all the blocks.
//
// The function does exactly what the run loop does (calc_run.cpp): the
// common codes inline, over the stack kept in locals; the maths and logic
// codes by calls to the library's functions (or the fast forms' own), and
// any case the fast forms hand on (a zero divisor, a register index out of
// range, a full return stack, a fraction digit past the table of powers of
// ten, a maths error) and the codes without a fast form by calc_step. What it cannot do itself (an
// address past the compiled ones, an indirect address beyond 32 bits, ↑↓,
// which may rewrite program memory) it hands back untouched, and the caller
// takes that step with the run loop.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <vector>

namespace mk52 {

// Where the compiled code finds the state's fields (offsets from the state
// it is given) and the table of powers of ten (an address in memory).
struct CompiledLayout {
    uint32_t pc, regs, x, y, z, t, x1, ret_stack, ret_depth, entry_pos, ppzu_addr, angle_mode;
    uint32_t powers_of_ten;
    uint32_t maths_failed; // an int32_t the maths functions set when they refuse
};

// The functions the compiled code imports, as "env" "f0", "f1"... in this
// order. STEP is (state) -> StepResult, calc_step; the library's maths functions take and give
// doubles; TANGENT and POWER are the fast forms' own, (X, Y, angle mode)
// -> the new X, and set the maths_failed flag (to 1, else 0) where the fast
// form refuses the case, which the general step then takes; LOGIC is the
// digit logic, (X, Y, LogicOp) -> the new X.
enum CompiledImport : uint8_t {
    IMPORT_STEP,
    IMPORT_EXP,
    IMPORT_LOG,
    IMPORT_LOG10,
    IMPORT_SIN,
    IMPORT_COS,
    IMPORT_ASIN,
    IMPORT_ACOS,
    IMPORT_ATAN,
    IMPORT_POW, // (base, exponent)
    IMPORT_TANGENT,
    IMPORT_POWER,
    IMPORT_LOGIC,
    IMPORT_COUNT
};

// The layout of CalcState as this build lays it out.
CompiledLayout compiled_layout();

// What the compiled function returns besides a StepResult (which are 0, 1
// and 10 and above): the budget ran out before the step at pc; or the step
// at pc is the caller's to take, nothing of it done.
constexpr int32_t COMPILED_OUT_OF_STEPS = 2;
constexpr int32_t COMPILED_HANDOFF = 3;

// The function's second argument: the steps it may take, and has left.
struct CompiledIo {
    uint64_t left;
};

// The addresses a run reaches from the roots (PROGRAM_SIZE flags each) by
// going on, by direct jumps and by returns from direct and indirect calls,
// below the run limit, into included. Indirect jumps, returns to entries
// made before, a step after С/П and the general step going anywhere else
// may leave them: such an address is handed back, and the caller may add it
// to the roots and compile again.
void compiled_addresses(const uint8_t* program, uint32_t limit, const bool* roots, bool* included);

// The module for program under run limit limit, with a block for each
// address included (PROGRAM_SIZE flags): it imports "env" "memory" and the
// functions above, and exports "run", a function (state, io) -> result that
// runs from the state's pc.
std::vector<uint8_t> compile_program(const uint8_t* program, uint32_t limit, const bool* included,
                                     const CompiledLayout& at);

} // namespace mk52
