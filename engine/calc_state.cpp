/*
 * Puts a whole calculator state back to power-on values.
 */
#include "engine/calc_state.h"

namespace mk52 {

void calc_clear(CalcState& s) {
    s = CalcState{};
    // Left at 0, the first digit would skip its stack lift.
    s.entry_pos = ENTRY_DONE;
}

} // namespace mk52
