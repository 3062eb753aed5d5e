// Steps per second of the shared benchmark programs in this build, measured
// as the web page measures them (make bench sets the two side by side).
// One line per program: "<name> <steps per second>". With --round, one
// round of each program instead of the best of three: make bench alternates
// such rounds with the page's.
#include "bench/steps_rate.h"

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using namespace mk52;
    const bool one_round = argc > 1 && std::strcmp(argv[1], "--round") == 0;
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    for (const BenchProgram& p : BENCH_PROGRAMS)
        std::printf("%s %.0f\n", p.name,
                    one_round ? bench_round_steps_per_second(p, 0.5, now)
                              : bench_steps_per_second(p, 0.5, now));
    return 0;
}
