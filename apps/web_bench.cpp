#include "apps/web_bench.h"

#include "bench/steps_rate.h"

#include <emscripten.h>

#include <cstdio>

namespace mk52 {

namespace {

// clang-format off
EM_JS(int, page_bench_mode, (), { return Module.mk52.bench ? 1 : 0; });
EM_JS(int, page_bench_one_round, (), { return new URLSearchParams(location.search).has("round") ? 1 : 0; });
EM_JS(void, page_bench_result, (const char* name, double rate), {
    Module.mk52.benchResults[UTF8ToString(name)] = rate;
    Module.mk52.stdout(UTF8ToString(name) + " " + Math.round(rate) + "\n");
});
EM_JS(void, page_bench_done, (), { Module.mk52.setState("bench-done"); });
// clang-format on

} // namespace

bool web_bench_mode() {
    return page_bench_mode() != 0;
}

void web_bench() {
    auto now = [] { return emscripten_get_now() / 1000.0; };
    // mk52.html?bench&round: one round of each, as make bench alternates
    // the page's rounds with the native build's.
    const bool one_round = page_bench_one_round() != 0;
    for (const BenchProgram& p : BENCH_PROGRAMS) {
        // Unmeasured first: wasm has no on-stack replacement, so a run that
        // starts on the baseline code stays on it while the optimised code
        // compiles, and the first programs would be measured partly on it.
        bench_round_steps_per_second(p, 0.1, now);
        page_bench_result(p.name, one_round ? bench_round_steps_per_second(p, 0.5, now)
                                            : bench_steps_per_second(p, 0.5, now));
    }
    page_bench_done();
}

} // namespace mk52
