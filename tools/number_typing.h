// A number typed on the keyboard of a calculator stopped by С/П, as the
// panel types it in automatic mode: each digit and the point is a number
// entry step (so the first digit lifts the stack unless a number is being
// entered), a minus sign is /-/ pressed after the digits.
#pragma once

#include "engine/calc_state.h"

#include <string_view>

namespace mk52 {

// The forms typed: digits with at most one point, "-" before them for /-/
// ("12", "-0.5", ".25"). False, and the state unchanged, for anything else.
bool type_number(CalcState& s, std::string_view number);

// Whether type_number takes the number.
bool can_type_number(std::string_view number);

} // namespace mk52
