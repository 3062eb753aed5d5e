// The two ways a run takes its steps (calc_run.h holds the calls everyone
// uses): the run loop over the decoded program, and, in the page, the
// program compiled to WebAssembly of its own (program_compiler.h), which
// hands the steps it does not take itself to the run loop.
#pragma once

#include "engine/calc_state.h"
#include "engine/calc_step.h"

#include <cstdint>

namespace mk52 {

// Runs at most steps_left steps of s from its pc, counting them off. The
// result of the last step; STEP_OK also when the run reached its limit or
// the budget ran out.
StepResult run_decoded(CalcState& s, uint64_t& steps_left);

// The same, by the compiled program where it can be compiled and loaded,
// otherwise by run_decoded.
StepResult run_compiled(CalcState& s, uint64_t& steps_left);

// How many times compiled code has been loaded on this thread so far (the
// program compiled again included); zero where there is none (native
// builds), so that a test can tell a compiled run from one by the run loop.
uint32_t compiled_program_loads();

} // namespace mk52
