// Running a stored program.
#pragma once

#include "engine/calc_step.h"

#include <cstdint>

namespace mk52 {

// Steps while pc < run_limit (tested before every step) until a step gives
// anything but STEP_OK. STEP_OK when pc reached run_limit, also when no step
// was executed at all.
StepResult calc_run(CalcState& s);

// The same run in slices, so that a caller can look at the keyboard between
// them: at most max_steps steps. True when the run has ended, with its result
// in *result; false when the budget ran out first (the run may be continued
// by calling again). A sliced run behaves exactly like one calc_run.
// *steps, when given, receives how many steps this call executed (every
// repetition of a loop that jumps to itself is one step): max_steps when the
// budget ran out, fewer when the run ended inside it.
bool calc_run_budget(CalcState& s, uint32_t max_steps, StepResult* result,
                     uint32_t* steps = nullptr);

} // namespace mk52
