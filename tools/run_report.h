// What a batch run leaves, for people and for scripts.
#pragma once

#include "engine/instruction_names.h"
#include "tools/batch_run.h"

#include <string>

namespace mk52 {

struct ReportStyle {
    NameSpelling spelling = NameSpelling::Face;
    bool hex_display = false; // the display as the Шес position shows it
};

// X, Y, Z, T, X1 and R0-Rf in the calculator's display format, the display,
// the address, how the run ended and the steps, one item a line.
std::string run_report_text(const RunOutcome& run, const ReportStyle& style);

// The same as one JSON object: x, y, z, t, x1, regs (R0 first), display,
// pc, end ("stop", "end", "error", "limit"), error (the step's result code
// or null), steps. Numbers as json_number writes them.
std::string run_report_json(const RunOutcome& run, const ReportStyle& style);

// One line for a run that goes on after stops: the display, how it ended
// and its steps ("display 8  stop: С/П at 012  steps 10").
std::string run_report_line(const RunOutcome& run, const ReportStyle& style);

// How the run ended, as the report says it: "stop: С/П at 020", "end of
// program memory", "error 10 (division by zero) at 005", "limit: N steps".
std::string run_end_text(const RunOutcome& run, NameSpelling spelling);

// The end as the JSON names it: "stop", "end", "error" or "limit".
const char* run_end_word(const RunOutcome& run);

// One line of a trace: the step's address, code and name (with the target
// of a two-cell instruction), X Y Z T after it, each register it wrote with
// its new value, for an indirect code the register it went through with its
// new value, and the return depth.
std::string trace_line(const StepSeen& step, NameSpelling spelling);

// The exit status for a run's end: 0 stopped or at the end, 1 an error, 2
// the step limit.
int run_exit_status(const RunOutcome& run);

} // namespace mk52
