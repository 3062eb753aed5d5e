#include "tools/batch_run.h"

#include "engine/calc_run.h"
#include "engine/random.h"

#include <algorithm>

namespace mk52 {

namespace {

// The engine's budgeted run, as the calculator's С/П runs a program (there
// in slices of 4096 steps): a run in slices ends in the same state as one
// whole run, so larger slices here, which only let the step limit end it,
// give the state the calculator gives, step for step.
constexpr uint32_t SLICE_STEPS = 1u << 20;

} // namespace

RunOutcome batch_run(const CalcState& start, uint64_t step_limit, const StepObserver& observer) {
    random_reset();
    return batch_continue(start, step_limit, observer);
}

RunOutcome batch_continue(const CalcState& start, uint64_t step_limit,
                          const StepObserver& observer) {
    RunOutcome out{start, BatchEnd::Limit, STEP_OK, 0};
    CalcState& s = out.state;
    s.run_limit = RUN_LIMIT_FULL;
    CalcState before{};
    for (;;) {
        const uint64_t left = step_limit - out.steps;
        const uint32_t slice = observer
                                   ? (left > 0 ? 1 : 0)
                                   : static_cast<uint32_t>(std::min<uint64_t>(left, SLICE_STEPS));
        const uint16_t address = s.pc;
        const uint8_t code = address < PROGRAM_SIZE ? s.program[address] : 0;
        const uint8_t next = address + 1 < PROGRAM_SIZE ? s.program[address + 1] : 0;
        uint32_t done = 0;
        StepResult result = STEP_OK;
        if (observer) before = s;
        const bool finished = calc_run_budget(s, slice, &result, &done);
        out.steps += done;
        if (observer && done > 0) observer(StepSeen{address, code, next, before, s});
        if (finished) {
            out.result = result;
            out.end = result == STEP_STOP ? BatchEnd::Stop
                      : result == STEP_OK ? BatchEnd::End
                                          : BatchEnd::Error;
            return out;
        }
        if (out.steps >= step_limit) return out;
    }
}

} // namespace mk52
