// The key loop: each pass redraws the face, reads one calculator key and
// turns it into a panel action or an instruction code that is stored
// (programming mode) or executed at once (automatic mode).
#pragma once

#include "panel/panel_state.h"

#include <cstdint>

namespace mk52 {

// Runs until Esc (typed, clicked on the close box, or ending an exponent).
// Esc during a run only stops the run.
void key_loop(PanelState& p);

// Stores the code at the program address (programming mode) or executes it
// on the live state (automatic mode). An automatic ↑↓ transfers between the
// ППЗУ and the program memory, as it does in a program.
void store_or_execute(PanelState& p, uint8_t code);

// Automatic ВП: reads exponent digits, hands back the key that ends them and
// scales X.
void enter_exponent(PanelState& p);

// Automatic С/П: runs the program state with the live registers and copies
// the result back; С/П or Esc typed meanwhile stops the run.
void run_program(PanelState& p);

// Automatic ПП: one instruction of the program on the live registers.
void single_step(PanelState& p);

} // namespace mk52
