#pragma once

#include "engine/calc_state.h"

// The whole program: start-up, the key loop and shutdown. The process entry
// installs a host and calls this; tests call it on the headless host so they
// drive the same start-up code path the user sees.
namespace mk52 {

// Runs the calculator until the user leaves; returns the process exit status
// (0 on a normal quit). program_state, when given, is a program read from a
// file before start-up (read_program_file on a cleared state): the
// calculator starts with it as its program state, as if F4 had loaded it
// before the first key.
int calculator_main(const CalcState* program_state = nullptr);

} // namespace mk52
