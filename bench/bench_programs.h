// The stored programs the speed measurements run, shared by every benchmark
// (engine runs, the key loop, the browser) so that their figures compare.
// Each program starts at address 0 with the registers given here and
// everything else as calc_clear leaves it, runs with RUN_LIMIT_FULL and ends
// on its С/П after exactly `steps` steps.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <initializer_list>

namespace mk52 {

struct BenchProgram {
    const char* name;
    uint8_t program[PROGRAM_SIZE];
    double regs[REGISTER_COUNT];
    int64_t steps; // steps of one run from address 0 to the end of its С/П
};

namespace bench_detail {

constexpr void put(BenchProgram& p, uint32_t at, std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes)
        p.program[at++] = c;
}

} // namespace bench_detail

// A loop instruction that jumps to itself a million times: the run loop's
// shortcut for it subtracts 1 a step, so this measures the latency of one
// addition, not the interpreter.
constexpr BenchProgram bench_tight_loop() {
    BenchProgram p{};
    p.name = "tight";
    bench_detail::put(p, 0, {0x5D, 0x00, 0x50}); // 00 L0 -> 00, 02 С/П
    p.regs[0] = 1000000.0;
    p.steps = 1000000 + 1;
    return p;
}

// The same count with one more instruction in the body, so that every step
// is dispatched on its own; bound by the loop counter's trip through memory
// from one pass to the next (stored, then loaded right away).
constexpr BenchProgram bench_dispatch_loop() {
    BenchProgram p{};
    p.name = "dispatch";
    bench_detail::put(p, 0, {0x54, 0x5D, 0x00, 0x50}); // К НОП, L0 -> 00, С/П
    p.regs[0] = 1000000.0;
    p.steps = 2 * 1000000 + 1;
    return p;
}

// Arithmetic, stores and recalls, a call and a return, an indirect jump and
// a loop: 13 steps a pass.
constexpr BenchProgram bench_mixed_program() {
    BenchProgram p{};
    p.name = "mixed";
    bench_detail::put(p, 0,
                      {
                          0x0D,       // 00 Cx
                          0x61,       // 01 ИП1
                          0x62,       // 02 ИП2
                          0x10,       // 03 +
                          0x43,       // 04 П3
                          0x63,       // 05 ИП3
                          0x12,       // 06 ×
                          0x53, 0x10, // 07 ПП 10
                          0x87,       // 09 К БП 7 (R7 = 11: to 0B)
                          0x00,       // 0A skipped
                          0x5D, 0x00, // 0B L0 -> 00
                          0x50,       // 0D С/П
                      });
    bench_detail::put(p, 0x10, {0x14, 0x11, 0x52}); // 10 ↔, 11 −, 12 В/О
    p.regs[0] = 100000.0;
    p.regs[1] = 1.5;
    p.regs[2] = 2.5;
    p.regs[7] = 11.0;
    p.steps = 13 * 100000 + 1;
    return p;
}

// Indirect recalls, stores, call and jump between chains of В↑ and ИП:
// 22 steps a pass, 7 of them indirect.
constexpr BenchProgram bench_indirect_program() {
    BenchProgram p{};
    p.name = "indirect";
    bench_detail::put(p, 0,
                      {
                          0x6E,       // 00 ИП e (3)
                          0x48,       // 01 П8
                          0xD8,       // 02 К ИП 8: R8 = 2, X = R2
                          0x0E,       // 03 В↑
                          0xD8,       // 04 К ИП 8: R8 = 1, X = R1
                          0x12,       // 05 ×
                          0xAA,       // 06 К ПП a (R10 = 16: to 10)
                          0x0E,       // 07 В↑
                          0x61,       // 08 ИП1
                          0x62,       // 09 ИП2
                          0x11,       // 0A −
                          0x8B,       // 0B К БП b (R11 = 13: to 0D)
                          0x50,       // 0C skipped
                          0x5D, 0x00, // 0D L0 -> 00
                          0x50,       // 0F С/П
                      });
    bench_detail::put(p, 0x10,
                      {
                          0x0E, // 10 В↑
                          0x6C, // 11 ИП c (7)
                          0x49, // 12 П9
                          0x14, // 13 ↔
                          0xB9, // 14 К П 9: R9 = 6, R6 = X
                          0xD9, // 15 К ИП 9: R9 = 5, X = R5
                          0x9B, // 16 К x≥0 b: X = 0.25, on to 17
                          0x0E, // 17 В↑
                          0x52, // 18 В/О
                      });
    p.regs[0] = 100000.0;
    p.regs[1] = 1.5;
    p.regs[2] = 2.5;
    p.regs[5] = 0.25;
    p.regs[10] = 16.0;
    p.regs[11] = 13.0;
    p.regs[12] = 7.0;
    p.regs[14] = 3.0;
    p.steps = 22 * 100000 + 1;
    return p;
}

// The floor the other programs are measured against: 63 times ИП1 ИП2 + П3,
// the commonest steps, one dispatch each, and a loop back: 253 steps a pass.
constexpr BenchProgram bench_straight_program() {
    BenchProgram p{};
    p.name = "straight";
    for (uint32_t i = 0; i < 63; ++i)
        bench_detail::put(p, 4 * i, {0x61, 0x62, 0x10, 0x43}); // ИП1 ИП2 + П3
    bench_detail::put(p, 252, {0x5D, 0x00, 0x50});             // FC L0 -> 00, FE С/П
    p.regs[0] = 4000.0;
    p.regs[1] = 1.5;
    p.regs[2] = 2.5;
    p.steps = 253 * 4000 + 1;
    return p;
}

// A formula with the maths routines in it, in radians:
// ln(e^(sin R1 * R2 + cos R1 * R3)), 13 steps a pass, 4 of them sin, cos,
// e^x and ln.
constexpr BenchProgram bench_maths_program() {
    BenchProgram p{};
    p.name = "maths";
    bench_detail::put(p, 0,
                      {
                          0x61,       // 00 ИП1
                          0x1C,       // 01 sin
                          0x62,       // 02 ИП2
                          0x12,       // 03 ×
                          0x61,       // 04 ИП1
                          0x1D,       // 05 cos
                          0x63,       // 06 ИП3
                          0x12,       // 07 ×
                          0x10,       // 08 +
                          0x16,       // 09 e^x
                          0x18,       // 0A ln
                          0x44,       // 0B П4
                          0x5D, 0x00, // 0C L0 -> 00
                          0x50,       // 0E С/П
                      });
    p.regs[0] = 50000.0;
    p.regs[1] = 0.5;
    p.regs[2] = 1.25;
    p.regs[3] = 0.75;
    p.steps = 13 * 50000 + 1;
    return p;
}

// Numbers keyed into the program: digits, points, fraction digits and ВП
// with its exponent digits (one step with them): 22 steps a pass.
constexpr BenchProgram bench_literals_program() {
    BenchProgram p{};
    p.name = "literals";
    bench_detail::put(p, 0,
                      {
                          0x01, 0x0A, 0x02, 0x05, 0x0C, 0x00, 0x03, // 00 1.25 ВП 03
                          0x0E,                                     // 07 В↑ (ends the exponent)
                          0x02, 0x0A, 0x07, 0x05,                   // 08 2.75
                          0x10,                                     // 0C +
                          0x00, 0x0A, 0x00, 0x00, 0x01, 0x02, 0x05, // 0D 0.00125
                          0x0C, 0x02,                               // 14 ВП 2
                          0x12,                                     // 16 ×
                          0x43,                                     // 17 П3
                          0x5D, 0x00,                               // 18 L0 -> 00
                          0x50,                                     // 1A С/П
                      });
    p.regs[0] = 50000.0;
    p.steps = 22 * 50000 + 1;
    return p;
}

// Nested subroutines, direct (ПП) and indirect (К ПП), and their returns:
// 14 steps a pass, 8 of them calls and returns.
constexpr BenchProgram bench_calls_program() {
    BenchProgram p{};
    p.name = "calls";
    bench_detail::put(p, 0,
                      {
                          0x53, 0x10, // 00 ПП 10
                          0xA7,       // 02 К ПП 7 (R7 = 32: to 20)
                          0x5D, 0x00, // 03 L0 -> 00
                          0x50,       // 05 С/П
                      });
    bench_detail::put(p, 0x10, {0x53, 0x18, 0x61, 0x52}); // 10 ПП 18, 12 ИП1, 13 В/О
    bench_detail::put(p, 0x18, {0x62, 0x10, 0x52});       // 18 ИП2, 19 +, 1A В/О
    bench_detail::put(p, 0x20, {0x53, 0x18, 0x52});       // 20 ПП 18, 22 В/О
    p.regs[0] = 100000.0;
    p.regs[1] = 1.5;
    p.regs[2] = 2.5;
    p.regs[7] = 32.0;
    p.steps = 14 * 100000 + 1;
    return p;
}

// The digit-wise logic codes on numbers of the usual 8.dddd form, each
// result stored by К x→П: 15 steps a pass, 4 of them logic.
constexpr BenchProgram bench_logic_program() {
    BenchProgram p{};
    p.name = "logic";
    bench_detail::put(p, 0,
                      {
                          0x6E,       // 00 ИП e (13)
                          0x48,       // 01 П8
                          0x61,       // 02 ИП1
                          0x62,       // 03 ИП2
                          0x37,       // 04 К ∧
                          0xB8,       // 05 К П 8: R8 = 12, R12 = X
                          0x62,       // 06 ИП2
                          0x38,       // 07 К ∨
                          0xB8,       // 08 К П 8: R8 = 11
                          0x61,       // 09 ИП1
                          0x39,       // 0A К ⊕
                          0xB8,       // 0B К П 8: R8 = 10
                          0x3A,       // 0C К ИНВ
                          0xB8,       // 0D К П 8: R8 = 9
                          0x5D, 0x00, // 0E L0 -> 00
                          0x50,       // 10 С/П
                      });
    p.regs[0] = 20000.0;
    p.regs[1] = 8.1234;
    p.regs[2] = 8.5678;
    p.regs[14] = 13.0;
    p.steps = 15 * 20000 + 1;
    return p;
}

// The programs in the order the benchmarks report them; straight first, as
// every ratio is taken against it.
constexpr BenchProgram BENCH_PROGRAMS[] = {
    bench_straight_program(), bench_tight_loop(),       bench_dispatch_loop(),
    bench_mixed_program(),    bench_indirect_program(), bench_maths_program(),
    bench_literals_program(), bench_calls_program(),    bench_logic_program(),
};

// A program of BENCH_PROGRAMS by name.
constexpr const BenchProgram& bench_program(const char* name) {
    for (const BenchProgram& p : BENCH_PROGRAMS) {
        const char* a = p.name;
        const char* b = name;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) return p;
    }
    return BENCH_PROGRAMS[0];
}

// s ready to run p from its start: the start-up state with p's program and
// registers and the run limit a run from the panel has.
inline void bench_program_load(const BenchProgram& p, CalcState& s) {
    calc_clear(s);
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        s.program[i] = p.program[i];
    for (int i = 0; i < REGISTER_COUNT; ++i)
        s.regs[i] = p.regs[i];
    s.run_limit = RUN_LIMIT_FULL;
}

} // namespace mk52
