// The program in a real terminal (a pseudo-terminal read by libvterm): what
// it sends for the start-up screen and for one digit key, how long it takes
// to the first complete face, how soon a key's effect is on the screen, how
// fast a long paste is taken, and the CPU it uses while idle.
#include "panel/panel_state.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"
#include "tests/e2e/pty_session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace mk52 {
namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    TempDirectory dir;
    PtySession term;
    bool ok = false;

    Run() {
        std::string alsa = dir.path + "/asound.conf";
        std::ofstream(alsa) << "pcm.!default { type null }\n";
        PtyOptions o;
        o.directory = dir.path;
        o.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                         "ALSA_CONFIG_PATH=" + alsa};
        ok = term.start(MK52_PROGRAM, o);
    }
    std::string display() const {
        std::string s;
        for (int c = 3; c <= 25; ++c)
            s += term.cell(11, c).text;
        std::size_t a = s.find_first_not_of(' ');
        return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
    std::string key_echo() const { return term.cell(3, 3).text; }
    bool face_complete() const {
        return term.row(0).find("МИКРОКАЛЬКУЛЯТОРА") != std::string::npos &&
               term.row(2).find("БРП-3") != std::string::npos &&
               term.row(6).find("ОТКЛ ВКЛ") != std::string::npos && display() == "0";
    }
};

// The pauses of the windows' opening effects in start-up: the headless
// host's virtual clock advances by exactly the time slept.
double effect_pause_ms() {
    TempDirectory dir;
    char old[4096];
    if (getcwd(old, sizeof old) == nullptr || chdir(dir.path.c_str()) != 0) return 0;
    double ms = 0;
    {
        HeadlessHost h;
        PanelState p;
        panel_start_up(p);
        ms = h.now_ms();
        panel_shut_down();
    }
    if (chdir(old) != 0) return ms;
    return ms;
}

void BM_StartUpToCompleteFace(benchmark::State& state) {
    double pauses = effect_pause_ms();
    double total_ms = 0, bytes = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Run r;
        if (!r.ok || !r.term.wait_for([&] { return r.face_complete(); }, 15000)) {
            state.SkipWithError("mk52 did not show its face");
            return;
        }
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000);
        r.term.settle(300, 5000);
        total_ms += ms;
        bytes += static_cast<double>(r.term.bytes_received());
        ++runs;
    }
    state.counters["face_ms"] = total_ms / runs;
    state.counters["effect_pauses_ms"] = pauses;
    state.counters["face_ms_without_effects"] = total_ms / runs - pauses;
    state.counters["startup_bytes"] = bytes / runs;
}
BENCHMARK(BM_StartUpToCompleteFace)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BytesForOneDigitKey(benchmark::State& state) {
    Run r;
    if (!r.ok || !r.term.wait_for([&] { return r.face_complete(); }, 15000)) {
        state.SkipWithError("mk52 did not show its face");
        return;
    }
    r.term.settle(300, 5000);
    const char digits[] = "1234567";
    double bytes = 0;
    int n = 0;
    std::string shown = "0";
    for (auto _ : state) {
        r.term.reset_byte_count();
        char d = digits[n % 7];
        r.term.send(std::string(1, d));
        shown = shown == "0" ? std::string(1, d) : shown + d;
        if (!r.term.wait_for([&] { return r.display() == shown; }, 5000)) {
            state.SkipWithError("the digit did not show");
            return;
        }
        r.term.settle(150, 3000);
        bytes += static_cast<double>(r.term.bytes_received());
        ++n;
    }
    state.counters["bytes_per_digit"] = bytes / n;
}
BENCHMARK(BM_BytesForOneDigitKey)->Iterations(7)->Unit(benchmark::kMillisecond);

// Reads the program's output in steps of about a millisecond until
// condition holds: wait_for's steps are too coarse for a key's latency.
// The milliseconds it took, or -1 after timeout_ms.
double ms_until(PtySession& term, const std::function<bool()>& condition, int timeout_ms) {
    auto t0 = Clock::now();
    for (;;) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (condition()) return ms;
        if (ms > timeout_ms) return -1;
        term.pump(1);
    }
}

// From a digit typed to the display showing it; the keys are typed 200 ms
// apart, as a person types. The target: under 15 ms.
void BM_KeyToScreen(benchmark::State& state) {
    Run r;
    if (!r.ok || !r.term.wait_for([&] { return r.face_complete(); }, 15000)) {
        state.SkipWithError("mk52 did not show its face");
        return;
    }
    r.term.settle(300, 5000);
    const char digits[] = "1234567";
    double total = 0, worst = 0;
    int n = 0;
    std::string shown = "0";
    const auto showing = [&] { return r.display() == shown; };
    for (auto _ : state) {
        if (n % 7 == 0 && n > 0) { // Cx: the display starts again from 0
            r.term.send("C");
            shown = "0";
            if (ms_until(r.term, showing, 5000) < 0) break;
        }
        const char d = digits[n % 7];
        shown = shown == "0" ? std::string(1, d) : shown + d;
        r.term.send(std::string(1, d));
        const double ms = ms_until(r.term, showing, 5000);
        if (ms < 0) {
            state.SkipWithError("the digit did not show");
            return;
        }
        state.SetIterationTime(ms / 1000);
        total += ms;
        if (ms > worst) worst = ms;
        ++n;
        r.term.pump(200);
    }
    state.counters["key_to_screen_ms"] = total / n;
    state.counters["key_to_screen_worst_ms"] = worst;
    state.counters["under_15ms"] = worst < 15 ? 1 : 0; // the target, for every key
}
BENCHMARK(BM_KeyToScreen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// 10^4 digits pasted at once, from the paste sent to the key echo showing its
// last key: with the marks of bracketed paste (range 1), as a terminal sends
// a paste once the program has asked for them, and without (range 0), as
// typed ahead. The target: under 2 s.
void BM_PasteTenThousandDigits(benchmark::State& state) {
    const bool bracketed = state.range(0) != 0;
    double ms = 0;
    for (auto _ : state) {
        Run r;
        if (!r.ok || !r.term.wait_for([&] { return r.face_complete(); }, 15000)) {
            state.SkipWithError("mk52 did not show its face");
            return;
        }
        r.term.settle(300, 5000);
        // Ones, then a last 2: the echo shows 2 only once every key is taken.
        // Each 1 changes the display (the number grows) until it overflows.
        std::string paste(9999, '1');
        paste += '2';
        if (bracketed) paste = "\033[200~" + paste + "\033[201~";
        r.term.send(paste);
        const auto taken = [&] { return r.key_echo() == "2"; };
        ms = ms_until(r.term, taken, 60000);
        if (ms < 0) {
            state.SkipWithError("the paste was not taken");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
    state.counters["paste_ms"] = ms;
    state.counters["under_2s"] = ms < 2000 ? 1 : 0; // the target
}
BENCHMARK(BM_PasteTenThousandDigits)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the command name: state is field 3; utime, stime are 14, 15.
    std::size_t pos = close + 2;
    unsigned long long utime = 0, stime = 0;
    for (int field = 3; field <= 15; ++field) {
        std::size_t end = stat.find(' ', pos);
        std::string v = stat.substr(pos, end - pos);
        if (field == 14) utime = std::stoull(v);
        if (field == 15) stime = std::stoull(v);
        pos = end + 1;
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_IdleCpuForTenSeconds(benchmark::State& state) {
    Run r;
    if (!r.ok || !r.term.wait_for([&] { return r.face_complete(); }, 15000)) {
        state.SkipWithError("mk52 did not show its face");
        return;
    }
    r.term.settle(500, 5000);
    double cpu_ms = 0;
    for (auto _ : state) {
        r.term.reset_byte_count();
        double before = cpu_seconds(r.term.pid());
        r.term.pump(10000);
        cpu_ms = (cpu_seconds(r.term.pid()) - before) * 1000;
    }
    state.counters["idle_cpu_ms_per_10s"] = cpu_ms;
    state.counters["bytes_sent_while_idle"] = static_cast<double>(r.term.bytes_received());
}
BENCHMARK(BM_IdleCpuForTenSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mk52

BENCHMARK_MAIN();
