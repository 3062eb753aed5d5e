// A calculator state saved between runs (mk52-prog run --save-state and
// --state): everything a run depends on, so that a run started from the file
// goes on exactly as С/П would have gone on in the calculator.
//
// The file is one JSON object:
//   "program"       512 hex digits, the 256 program bytes from step 0
//   "x" "y" "z" "t" "x1"   numbers; "INF", "-INF", "NAN" where not finite
//   "regs"          16 numbers, R0 first
//   "pc"            the program address, 0 to 65535
//   "return_stack"  10 addresses, the oldest first; "depth" of them in use
//   "depth"         0 to 10
//   "entry"         number entry: 0 integer digits, k >= 1 the k-th decimal,
//                   99 none (a digit now starts a new number)
//   "angle"         "r", "grd" or "g"
//   "ppzu_mode"     "erase", "write" or "read"; "bank" 1 or 2
//   "ppzu_addr"     the ППЗУ address register, a number
//   "random"        the СЧ generator's state, 0 to 4294967295
//   "end"           how the run that left it ended: "stop", "end", "error",
//                   "limit", or null; at a "stop" --input types its first
//                   number before pressing С/П, as at any stop
// Numbers are written so that they read back as exactly the same double.
// Keys may come in any order; a missing key has its value of a calculator
// just switched on, an unknown key is refused.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mk52 {

struct SavedState {
    CalcState calc;      // pc .. ppzu_addr; dp_switch, prog_mode and run_limit unused
    int16_t bank = 0;    // as ppzu_set_bank takes it: 0 bank 1, 2 bank 2
    uint32_t random = 1; // random_seed()
    std::string end;     // "stop", "end", "error", "limit"; empty: not known
};

// The state of a calculator just switched on.
SavedState switched_on_state();

std::string saved_state_json(const SavedState& state);

// False with a message when text is not such a state.
bool read_saved_state(std::string_view text, SavedState& state, std::string& error);

// A number as the state and the run report write it: the shortest text
// that reads back as the same double, or "INF", "-INF", "NAN" in quotes.
std::string json_number(double v);

} // namespace mk52
