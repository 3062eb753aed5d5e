// A program run that can be stopped: the run goes in slices and the keyboard
// and mouse are looked at between them.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>

namespace mk52 {

// Steps per slice: far less than 20 ms of running even on a slow build.
constexpr uint32_t RUN_SLICE_STEPS = 4096;

enum class RunEnd : uint8_t {
    Finished, // the program stopped, failed or reached the run limit
    Stopped,  // С/П pressed: pc on the next instruction, as a С/П code leaves it
    Quit,     // Esc pressed: stopped as for С/П, and the program is to end
};

// Runs s to its end unless С/П (G, or a click on it) or Esc comes first.
// Every other key or click that arrives meanwhile is handed back in order
// for the key loop to read once the run is over.
RunEnd run_stoppable(CalcState& s);

} // namespace mk52
