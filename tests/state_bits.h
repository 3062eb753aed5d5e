// Two calculator states equal bit for bit in every field. A memcmp of the
// whole records would read their padding too, whose bytes a copy need not
// keep, so a test could fail (or pass) on bytes that mean nothing.
#pragma once

#include "engine/calc_state.h"

#include <array>
#include <bit>

namespace mk52 {

inline bool same_state_bits(const CalcState& a, const CalcState& b) {
    // A field added to CalcState must be added here too.
    static_assert(sizeof(CalcState) == 480, "CalcState changed: compare its new fields");
    auto same = [](const auto& u, const auto& v) {
        using Bytes = std::array<unsigned char, sizeof u>;
        return std::bit_cast<Bytes>(u) == std::bit_cast<Bytes>(v);
    };
    return same(a.pc, b.pc) && same(a.program, b.program) && same(a.regs, b.regs) &&
           same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.t, b.t) &&
           same(a.x1, b.x1) && same(a.ppzu_mode, b.ppzu_mode) && same(a.angle_mode, b.angle_mode) &&
           same(a.dp_switch, b.dp_switch) && same(a.prog_mode, b.prog_mode) &&
           same(a.ret_stack, b.ret_stack) && same(a.ret_depth, b.ret_depth) &&
           same(a.run_limit, b.run_limit) && same(a.entry_pos, b.entry_pos) &&
           same(a.ppzu_addr, b.ppzu_addr);
}

} // namespace mk52
