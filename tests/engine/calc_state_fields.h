// Every field of CalcState with its place and group, for the layout test and
// for tests that compare states byte for byte: a memcmp of whole states
// would compare their padding too, which no copy of a group is bound to keep.
#pragma once

#include "engine/calc_state.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace mk52::test {

enum class CalcGroup { Program, Working, Run };

// In the order of the record; F(field, group).
#define MK52_CALC_FIELDS(F)                                                                        \
    F(pc, Program)                                                                                 \
    F(program, Program)                                                                            \
    F(regs, Working)                                                                               \
    F(x, Working)                                                                                  \
    F(y, Working)                                                                                  \
    F(z, Working)                                                                                  \
    F(t, Working)                                                                                  \
    F(x1, Working)                                                                                 \
    F(ppzu_mode, Working)                                                                          \
    F(angle_mode, Working)                                                                         \
    F(dp_switch, Working)                                                                          \
    F(prog_mode, Working)                                                                          \
    F(ret_stack, Run)                                                                              \
    F(ret_depth, Run)                                                                              \
    F(run_limit, Run)                                                                              \
    F(entry_pos, Run)                                                                              \
    F(ppzu_addr, Run)

struct CalcField {
    const char* name;
    std::size_t offset;
    std::size_t size;
    CalcGroup group;
};

inline std::size_t byte_offset(const CalcState& s, const void* field) {
    return static_cast<std::size_t>(static_cast<const unsigned char*>(field) -
                                    reinterpret_cast<const unsigned char*>(&s));
}

inline const std::vector<CalcField>& calc_fields() {
    static const CalcState probe{};
#define MK52_CALC_FIELD_ROW(f, g)                                                                  \
    CalcField{#f, byte_offset(probe, &probe.f), sizeof probe.f, CalcGroup::g},
    static const std::vector<CalcField> fields = {MK52_CALC_FIELDS(MK52_CALC_FIELD_ROW)};
#undef MK52_CALC_FIELD_ROW
    return fields;
}

// Every field bit for bit (NaN payloads and signs of zero included), the
// padding between them left out.
inline bool same_field_bytes(const CalcState& a, const CalcState& b) {
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (const CalcField& f : calc_fields())
        if (std::memcmp(pa + f.offset, pb + f.offset, f.size) != 0) return false;
    return true;
}

} // namespace mk52::test
