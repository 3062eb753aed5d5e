// Steps per second of the shared benchmark programs in this build, measured
// as the web page measures them (make bench sets the two side by side).
// One line per program: "<name> <steps per second>".
#include "bench/steps_rate.h"

#include <chrono>
#include <cstdio>

int main() {
    using namespace mk52;
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    for (const BenchProgram& p : BENCH_PROGRAMS)
        std::printf("%s %.0f\n", p.name, bench_steps_per_second(p, 0.5, now));
    return 0;
}
