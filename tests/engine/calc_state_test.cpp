// The state's groups: every field where one flat record puts it, and each
// group copy taking exactly its own fields.
#include "calc_state_fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace mk52::test {
namespace {

// The record as one flat list of the documented fields and types: the
// grouped record must lay them out the same.
struct FlatCalcState {
    uint16_t pc;
    uint8_t program[PROGRAM_SIZE];
    double regs[REGISTER_COUNT];
    double x;
    double y;
    double z;
    double t;
    double x1;
    int16_t ppzu_mode;
    int16_t angle_mode;
    int16_t dp_switch;
    int16_t prog_mode;
    uint16_t ret_stack[RETURN_STACK_DEPTH];
    int16_t ret_depth;
    uint16_t run_limit;
    int16_t entry_pos;
    double ppzu_addr;
};

struct FlatPlace {
    std::size_t offset;
    std::size_t size;
};

TEST(CalcStateLayout, EveryFieldWhereTheFlatRecordHasIt) {
#define MK52_FLAT_PLACE(f, g) FlatPlace{offsetof(FlatCalcState, f), sizeof(FlatCalcState::f)},
    const FlatPlace flat[] = {MK52_CALC_FIELDS(MK52_FLAT_PLACE)};
#undef MK52_FLAT_PLACE
    const std::vector<CalcField>& fields = calc_fields();
    ASSERT_EQ(fields.size(), std::size(flat));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].offset, flat[i].offset) << fields[i].name;
        EXPECT_EQ(fields[i].size, flat[i].size) << fields[i].name;
    }
    EXPECT_EQ(sizeof(CalcState), sizeof(FlatCalcState));
    EXPECT_EQ(alignof(CalcState), alignof(FlatCalcState));
}

using Copy = void (*)(CalcState&, const CalcState&);

TEST(CalcStateLayout, EachCopyTakesExactlyItsGroups) {
    struct Case {
        const char* name;
        Copy copy;
        bool takes[3]; // Program, Working, Run
    };
    const Case cases[] = {
        {"copy_working_fields", copy_working_fields, {false, true, false}},
        {"copy_run_fields", copy_run_fields, {false, true, true}},
    };
    for (const Case& c : cases) {
        CalcState from;
        CalcState to;
        std::memset(&from, 0xA5, sizeof from);
        std::memset(&to, 0x5A, sizeof to);
        c.copy(to, from);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&to);
        for (const CalcField& f : calc_fields()) {
            const unsigned char expected = c.takes[static_cast<int>(f.group)] ? 0xA5 : 0x5A;
            for (std::size_t i = 0; i < f.size; ++i)
                ASSERT_EQ(bytes[f.offset + i], expected)
                    << c.name << ": " << f.name << " byte " << i;
        }
    }
}

TEST(CalcStateLayout, FieldComparisonSeesEveryFieldButNotPadding) {
    CalcState a;
    std::memset(&a, 0, sizeof a);
    for (const CalcField& f : calc_fields()) {
        CalcState b = a;
        reinterpret_cast<unsigned char*>(&b)[f.offset + f.size - 1] ^= 1;
        EXPECT_FALSE(same_field_bytes(a, b)) << f.name;
    }
    // The bytes between program and regs belong to no field.
    CalcState b = a;
    const std::size_t gap = byte_offset(a, &a.program) + PROGRAM_SIZE;
    ASSERT_LT(gap, byte_offset(a, &a.regs));
    reinterpret_cast<unsigned char*>(&b)[gap] = 0xFF;
    EXPECT_TRUE(same_field_bytes(a, b));
}

} // namespace
} // namespace mk52::test
