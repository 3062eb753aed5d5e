// Steps per second of one shared benchmark program, measured the same way by
// the native build and by the web page: whole runs from address 0, again
// and again for at least min_seconds. make bench takes the two side by side
// round by round, so that a change in the machine's load meets both alike.
#pragma once

#include "bench/bench_programs.h"
#include "engine/calc_run.h"
#include "engine/calc_state.h"

namespace mk52 {

// One round. now_seconds: a monotonic clock in seconds.
template <typename Clock>
double bench_round_steps_per_second(const BenchProgram& p, double min_seconds, Clock now_seconds) {
    CalcState s;
    int64_t steps = 0;
    const double start = now_seconds();
    double elapsed = 0;
    do {
        bench_program_load(p, s);
        calc_run(s);
        steps += p.steps;
        elapsed = now_seconds() - start;
    } while (elapsed < min_seconds);
    return static_cast<double>(steps) / elapsed;
}

// The best of three rounds.
template <typename Clock>
double bench_steps_per_second(const BenchProgram& p, double min_seconds, Clock now_seconds) {
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        const double rate = bench_round_steps_per_second(p, min_seconds, now_seconds);
        if (rate > best) best = rate;
    }
    return best;
}

} // namespace mk52
