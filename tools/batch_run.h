// A program run without the face: a cleared calculator with the given
// registers and stack, run from a step as С/П runs it (the same engine run,
// the same run limit), up to a number of steps.
#pragma once

#include "engine/calc_step.h"

#include <cstdint>
#include <functional>

namespace mk52 {

// About a second of running on a current PC for a program of arithmetic,
// registers and jumps (several for one full of sin or e^x); a program that
// has not ended by then is taken for one that never ends.
constexpr uint64_t DEFAULT_STEP_LIMIT = 500000000;

enum class BatchEnd : uint8_t {
    Stop,  // С/П
    End,   // the run reached the end of program memory (the run limit, 255)
    Error, // a step failed: result holds its code, pc the failing step
    Limit, // step_limit steps were executed and the run had not ended
};

struct RunOutcome {
    CalcState state;
    BatchEnd end;
    StepResult result; // the last step's result (STEP_STOP, STEP_OK or the error)
    uint64_t steps;    // steps executed
};

// One executed step: its address, the code there and the cell after it as
// they were before the step, and the states before and after it.
struct StepSeen {
    uint16_t address;
    uint8_t code, next;
    const CalcState& before;
    const CalcState& after;
};

// Called after every step when given (the run then goes one step at a time).
using StepObserver = std::function<void(const StepSeen& step)>;

// A run from start, typically a state as calc_clear leaves it with the
// program, registers and stack set. The ППЗУ store is whatever is open
// (ppzu_open) when the run starts; the random numbers start from the
// beginning, as after switching on.
RunOutcome batch_run(const CalcState& start, uint64_t step_limit = DEFAULT_STEP_LIMIT,
                     const StepObserver& observer = nullptr);

// The run С/П starts in the calculator from this state (its pc, return
// stack, number entry and all), with the random numbers where they are.
RunOutcome batch_continue(const CalcState& start, uint64_t step_limit,
                          const StepObserver& observer = nullptr);

} // namespace mk52
