// What a batch run leaves, for people and for scripts.
#pragma once

#include "engine/instruction_names.h"
#include "tools/batch_run.h"

#include <string>

namespace mk52 {

// X, Y, Z, T, X1 and R0-Rf in the calculator's display format, the address,
// how the run ended and the steps, one item a line.
std::string run_report_text(const RunOutcome& run, NameSpelling spelling);

// The same as one JSON object: x, y, z, t, x1, regs (R0 first), pc, end
// ("stop", "error", "limit"), error (the step's result code or null), steps.
// Numbers are written exactly (the shortest text that reads back as the same
// double); values that are not finite as the strings "INF", "-INF", "NAN".
std::string run_report_json(const RunOutcome& run);

// One line of a trace: the step's address, its name (with the target of a
// two-cell instruction) and X after it.
std::string trace_line(const StepSeen& step, NameSpelling spelling);

// The exit status for a run's end: 0 stopped, 1 an error, 2 the step limit.
int run_exit_status(const RunOutcome& run);

} // namespace mk52
