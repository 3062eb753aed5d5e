#include "tools/number_typing.h"

#include "engine/calc_step.h"

#include <algorithm>

namespace mk52 {

namespace {

// A keyed code in automatic mode: executed in the first cell, pc kept, as
// the panel runs the codes of keys on its live state.
void key_code(CalcState& s, uint8_t code) {
    const uint16_t pc = s.pc;
    const uint8_t cell = s.program[0];
    s.program[0] = code;
    s.pc = 0;
    calc_step(s);
    s.program[0] = cell;
    s.pc = pc;
}

} // namespace

bool can_type_number(std::string_view number) {
    if (!number.empty() && number[0] == '-') number.remove_prefix(1);
    const bool has_digit =
        std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return has_digit && std::count(number.begin(), number.end(), '.') <= 1 &&
           std::all_of(number.begin(), number.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool type_number(CalcState& s, std::string_view number) {
    if (!can_type_number(number)) return false;
    const bool negative = number[0] == '-';
    if (negative) number.remove_prefix(1);
    for (char c : number)
        key_code(s, c == '.' ? 0x0A : static_cast<uint8_t>(c - '0'));
    if (negative) key_code(s, 0x0B);
    return true;
}

} // namespace mk52
