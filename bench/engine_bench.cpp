// Steps per second of stored programs: a loop instruction that jumps to
// itself, and a mixed body of arithmetic, registers, an indirect jump, a
// call and a return.
#include "engine/calc_run.h"
#include "engine/calc_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

namespace {

using namespace mk52;

void load(CalcState& s, std::initializer_list<uint8_t> codes, uint32_t at = 0) {
    for (uint8_t c : codes)
        s.program[at++] = c;
}

// Steps one run takes, counted once with single steps.
int64_t count_steps(CalcState s) {
    int64_t n = 0;
    while (s.pc < s.run_limit) {
        ++n;
        if (calc_step(s) != STEP_OK) break;
    }
    return n;
}

// Runs s from step 0 with the loop counter R0 at iterations, again and
// again, and reports the steps of one run as items.
void measure_runs(benchmark::State& state, CalcState s, double iterations) {
    s.run_limit = 255;
    CalcState start = s;
    start.regs[0] = iterations;
    const int64_t steps = count_steps(start);
    for (auto _ : state) {
        s.pc = 0;
        s.regs[0] = iterations;
        benchmark::DoNotOptimize(calc_run(s));
    }
    state.SetItemsProcessed(state.iterations() * steps);
}

void BM_TightLoop(benchmark::State& state) {
    constexpr double ITERATIONS = 1000000.0;
    CalcState s;
    calc_clear(s);
    load(s, {0x5D, 0x00, 0x50}); // L0 -> 0, then С/П
    measure_runs(state, s, ITERATIONS);
}
BENCHMARK(BM_TightLoop);

// The same count with one more instruction in the body, so that every step
// goes through the general dispatch.
void BM_DispatchLoop(benchmark::State& state) {
    constexpr double ITERATIONS = 1000000.0;
    CalcState s;
    calc_clear(s);
    load(s, {0x54, 0x5D, 0x00, 0x50}); // К НОП, L0 -> 0, С/П
    measure_runs(state, s, ITERATIONS);
}
BENCHMARK(BM_DispatchLoop);

void BM_MixedProgram(benchmark::State& state) {
    constexpr double ITERATIONS = 100000.0;
    CalcState s;
    calc_clear(s);
    load(s, {
                0x0D,       // 00 Cx
                0x61,       // 01 ИП1
                0x62,       // 02 ИП2
                0x10,       // 03 +
                0x43,       // 04 П3
                0x63,       // 05 ИП3
                0x12,       // 06 ×
                0x53, 0x10, // 07 ПП 16
                0x87,       // 09 К БП 7 (R7 = 11)
                0x00,       // 0A skipped
                0x5D, 0x00, // 0B L0 -> 0
                0x50,       // 0D С/П
            });
    load(s, {0x14, 0x11, 0x52}, 0x10); // 10 ↔, − , В/О
    s.regs[1] = 1.5;
    s.regs[2] = 2.5;
    s.regs[7] = 11.0;
    measure_runs(state, s, ITERATIONS);
}
BENCHMARK(BM_MixedProgram);

} // namespace

BENCHMARK_MAIN();
