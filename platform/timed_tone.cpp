#include "platform/timed_tone.h"

#include "platform/host/host.h"
#include "platform/pc_state.h"
#include "platform/speaker.h"

#include <algorithm>

namespace mk52 {

namespace {

bool same_run(const TimedRun& a, const TimedRun& b) {
    return a.count == b.count && a.ms == b.ms && std::equal(a.hz, a.hz + a.count, b.hz);
}

// The next tone of the first run on the speaker.
void start(PcState& s) {
    // The display first: the user is to see a key's effect before hearing it.
    host().present();
    s.tone_gate = speaker_start(s.tone_runs[0].hz[s.tone_next]);
    s.tone_sounding = true;
    s.tone_end_ms = host().now_ms() + s.tone_runs[0].ms;
}

// The sounding tone ends; the run moves on to its next tone, or is done.
void stop(PcState& s) {
    speaker_stop(s.tone_gate);
    s.tone_sounding = false;
    if (++s.tone_next < s.tone_runs[0].count) return;
    std::copy(s.tone_runs + 1, s.tone_runs + s.tone_run_count, s.tone_runs);
    --s.tone_run_count;
    s.tone_next = 0;
}

bool time_is_up(const PcState& s) {
    return static_cast<int32_t>(s.tone_end_ms - host().now_ms()) <= 0;
}

} // namespace

void timed_tones(const uint16_t* frequencies_hz, int count, uint32_t duration_ms) {
    if (frequencies_hz == nullptr || count < 1 || count > TIMED_RUN_TONES) return;
    TimedRun run{};
    for (int i = 0; i < count; ++i) {
        if (frequencies_hz[i] == 0) return;
        run.hz[i] = frequencies_hz[i];
    }
    run.count = static_cast<uint8_t>(count);
    run.ms = duration_ms;
    PcState& s = pc();
    // A tone whose time is up but that no wait has ended yet is over.
    if (s.tone_sounding && time_is_up(s)) stop(s);
    for (int i = 0; i < s.tone_run_count; ++i)
        if (same_run(s.tone_runs[i], run)) return;
    if (s.tone_run_count == TIMED_RUNS) return;
    s.tone_runs[s.tone_run_count++] = run;
}

void timed_tone(uint16_t frequency_hz, uint32_t duration_ms) {
    timed_tones(&frequency_hz, 1, duration_ms);
}

void timed_tone_finish() {
    PcState& s = pc();
    while (s.tone_run_count > 0) {
        if (!s.tone_sounding) start(s);
        while (!time_is_up(s))
            host().sleep_until(s.tone_end_ms);
        stop(s);
    }
}

bool timed_tone_active() {
    return pc().tone_run_count > 0;
}

void timed_tone_tick() {
    PcState& s = pc();
    if (s.tone_sounding && time_is_up(s)) stop(s);
    if (s.tone_run_count > 0 && !s.tone_sounding) start(s);
}

int32_t timed_tone_left_ms() {
    const PcState& s = pc();
    if (!s.tone_sounding) return -1;
    const auto left = static_cast<int32_t>(s.tone_end_ms - host().now_ms());
    return left > 0 ? left : 0;
}

} // namespace mk52
