// Steps per second of the shared benchmark programs, each as one whole run
// and as the run in the slices the calculator uses, and of the mixed program
// started by С/П in the real key loop on the headless host (slices, looks at
// the keyboard, the display afterwards). After the measurements a summary
// gives min/median/max over the repetitions and the ratios the engine is
// held to.
#include "bench/bench_programs.h"
#include "engine/calc_run.h"
#include "engine/calc_state.h"
#include "engine/calc_step.h"
#include "panel/key_loop.h"
#include "panel/panel_state.h"
#include "panel/run_control.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace mk52;

constexpr int REPETITIONS = 5;

// The steps a program's run takes, counted with single steps, must be the
// ones its table entry promises; a figure per step would be wrong otherwise.
void check_steps(const BenchProgram& p) {
    CalcState s;
    bench_program_load(p, s);
    int64_t n = 0;
    while (s.pc < s.run_limit) {
        ++n;
        if (calc_step(s) != STEP_OK) break;
    }
    if (n != p.steps) {
        std::fprintf(stderr, "%s: %lld steps, not %lld\n", p.name, static_cast<long long>(n),
                     static_cast<long long>(p.steps));
        std::abort();
    }
}

void run_whole(benchmark::State& state, const BenchProgram& p) {
    check_steps(p);
    CalcState s;
    for (auto _ : state) {
        state.PauseTiming();
        bench_program_load(p, s);
        state.ResumeTiming();
        benchmark::DoNotOptimize(calc_run(s));
    }
    state.SetItemsProcessed(state.iterations() * p.steps);
}

void run_sliced(benchmark::State& state, const BenchProgram& p) {
    check_steps(p);
    CalcState s;
    for (auto _ : state) {
        state.PauseTiming();
        bench_program_load(p, s);
        state.ResumeTiming();
        StepResult r = STEP_OK;
        while (!calc_run_budget(s, RUN_SLICE_STEPS, &r)) {
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * p.steps);
}

// The calculator as the user has it, on the headless host in a scratch
// directory: the program is in program memory, its registers on the live
// calculator, and each iteration types С/П and lets the key loop run it to
// its stop.
void key_loop_run(benchmark::State& state, const BenchProgram& p) {
    check_steps(p);
    const std::filesystem::path old_dir = std::filesystem::current_path();
    char dir[] = "/tmp/mk52_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    std::filesystem::current_path(dir);
    {
        HeadlessHost host;
        PanelState& panel = panel_state();
        panel_start_up(panel);
        CalcState loaded;
        bench_program_load(p, loaded);
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < PROGRAM_SIZE; ++i)
                panel.program_state.program[i] = loaded.program[i];
            panel.program_state.pc = 0;
            for (int i = 0; i < REGISTER_COUNT; ++i)
                panel.live_state.regs[i] = loaded.regs[i];
            host.clear_tones();
            host.type("G");
            state.ResumeTiming();
            try {
                key_loop(panel);
            } catch (const HeadlessInputExhausted&) {
                // the run is over and the loop waits for the next key
            }
        }
        // The key loop must really have run the program to its С/П.
        CalcState expected = loaded;
        calc_run(expected);
        if (panel.program_state.pc != expected.pc || panel.live_state.regs[0] != expected.regs[0] ||
            panel.live_state.x != expected.x) {
            std::fprintf(stderr, "%s: the key loop did not run the program\n", p.name);
            std::abort();
        }
        panel_shut_down();
    }
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * p.steps);
}

// Collects every repetition's rate next to the usual console output.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    SummaryReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // The aggregates repeat what the summary gives; only the runs are shown.
        std::vector<Run> shown;
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            shown.push_back(r);
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                rates_[r.run_name.function_name].push_back(it->second.value);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nsteps per second (millions), min / median / max of %d runs\n", REPETITIONS);
        for (auto& [name, v] : rates_) {
            std::sort(v.begin(), v.end());
            std::printf("  %-28s %8.1f %8.1f %8.1f\n", name.c_str(), v.front() / 1e6,
                        median(name) / 1e6, v.back() / 1e6);
        }
        // Every program against the floor, sliced as the calculator runs them.
        std::printf("\nratios of medians, sliced runs against straight\n");
        ratio("mixed / straight", "sliced/mixed", "sliced/straight", 0.6);
        ratio("indirect / straight", "sliced/indirect", "sliced/straight", 0.6);
        ratio("calls / straight", "sliced/calls", "sliced/straight", 0.85);
        ratio("literals / straight", "sliced/literals", "sliced/straight", 0.25);
        ratio("logic / straight", "sliced/logic", "sliced/straight", 0.2);
        ratio("maths / straight", "sliced/maths", "sliced/straight", 0.24);
        ratio("tight / straight", "sliced/tight", "sliced/straight", 0.0);
        ratio("dispatch / straight", "sliced/dispatch", "sliced/straight", 0.0);
        std::printf("\nother ratios of medians\n");
        ratio("mixed, key loop / sliced", "keyloop/mixed", "sliced/mixed", 0.9);
        ratio("mixed, sliced / whole", "sliced/mixed", "whole/mixed", 0.0);
        ratio("straight, sliced / whole", "sliced/straight", "whole/straight", 0.0);
    }

  private:
    double median(const std::string& name) {
        auto it = rates_.find(name);
        if (it == rates_.end() || it->second.empty()) return 0.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

    void ratio(const char* what, const std::string& a, const std::string& b, double target) {
        double den = median(b);
        if (den <= 0.0 || median(a) <= 0.0) return; // filtered out
        double q = median(a) / den;
        if (target > 0.0)
            std::printf("  %-36s %5.2f  (target >= %.2f: %s)\n", what, q, target,
                        q >= target ? "met" : "NOT met");
        else
            std::printf("  %-36s %5.2f\n", what, q);
    }

    std::map<std::string, std::vector<double>> rates_;
};

} // namespace

int main(int argc, char** argv) {
    for (const BenchProgram& p : BENCH_PROGRAMS) {
        benchmark::RegisterBenchmark((std::string("whole/") + p.name).c_str(),
                                     [&p](benchmark::State& st) { run_whole(st, p); })
            ->Repetitions(REPETITIONS)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("sliced/") + p.name).c_str(),
                                     [&p](benchmark::State& st) { run_sliced(st, p); })
            ->Repetitions(REPETITIONS)
            ->Unit(benchmark::kMillisecond);
    }
    // A pointer, not a reference: clang takes a reference to a constant for a
    // constant and calls its capture unused.
    const BenchProgram* mixed = &bench_program("mixed");
    benchmark::RegisterBenchmark("keyloop/mixed",
                                 [mixed](benchmark::State& st) { key_loop_run(st, *mixed); })
        ->Repetitions(REPETITIONS)
        ->Unit(benchmark::kMillisecond);
    // The repetitions of all benchmarks are interleaved, so that a change in
    // the machine's load meets every figure alike and the ratios hold.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
