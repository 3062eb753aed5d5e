// A program run that can be stopped: the run goes in slices and the keyboard
// and mouse are looked at between them.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>

namespace mk52 {

// Steps per slice: far less than 20 ms of running even on a slow build (the
// slowest step here is a ППЗУ write, which waits for the disk). The page's
// files are in memory, so its slowest steps are quick too, while its
// compiled runs take 4096 steps in a microsecond and a half: it takes
// larger slices, or the look at the clock between them would cost a tenth
// of the run.
#ifdef __EMSCRIPTEN__
constexpr uint32_t RUN_SLICE_STEPS = 16384;
#else
constexpr uint32_t RUN_SLICE_STEPS = 4096;
#endif

enum class RunEnd : uint8_t {
    Finished, // the program stopped, failed or reached the run limit
    Stopped,  // С/П or Esc pressed: left as a С/П code leaves it, pc on the
              // next instruction and number entry ended
};

// Runs s to its end unless С/П (G, or a click on it) or Esc comes first.
// Esc only stops the run, as С/П does: it is the key a user tries first on a
// runaway program, and quitting would lose the program and the registers.
// Every other key or click that arrives meanwhile is handed back in order
// for the key loop to read once the run is over.
RunEnd run_stoppable(CalcState& s);

} // namespace mk52
