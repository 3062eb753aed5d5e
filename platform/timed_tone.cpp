#include "platform/timed_tone.h"

#include "platform/host/host.h"
#include "platform/pc_state.h"
#include "platform/ports.h"

namespace mk52 {

namespace {

void start(PcState& s) {
    // The display first: the user is to see a key's effect before hearing it.
    host().present();
    uint32_t divisor = TIMER_CLOCK_HZ / s.tone_hz;
    if (divisor > 0xFFFF) divisor = 0xFFFF;
    port_out(PORT_TIMER_COMMAND, 0xB6); // channel 2, both bytes, square wave
    port_out(PORT_TIMER2, static_cast<uint8_t>(divisor & 0xFF));
    port_out(PORT_TIMER2, static_cast<uint8_t>((divisor >> 8) & 0xFF));
    s.tone_gate = port_in(PORT_SPEAKER_GATE);
    port_out(PORT_SPEAKER_GATE, static_cast<uint8_t>(s.tone_gate | 0x03));
    s.tone_waiting = false;
    s.tone_sounding = true;
    s.tone_end_ms = host().now_ms() + s.tone_ms;
}

void stop(PcState& s) {
    port_out(PORT_SPEAKER_GATE, s.tone_gate);
    s.tone_sounding = false;
}

bool time_is_up(const PcState& s) {
    return static_cast<int32_t>(s.tone_end_ms - host().now_ms()) <= 0;
}

} // namespace

void timed_tone(uint16_t frequency_hz, uint32_t duration_ms) {
    if (frequency_hz == 0) return;
    PcState& s = pc();
    if (s.tone_sounding && time_is_up(s)) stop(s);
    if (s.tone_waiting || s.tone_sounding) return;
    s.tone_waiting = true;
    s.tone_hz = frequency_hz;
    s.tone_ms = duration_ms;
}

void timed_tone_finish() {
    PcState& s = pc();
    if (s.tone_waiting) start(s);
    if (!s.tone_sounding) return;
    while (!time_is_up(s))
        host().sleep_until(s.tone_end_ms);
    stop(s);
}

bool timed_tone_active() {
    return pc().tone_waiting || pc().tone_sounding;
}

void timed_tone_tick() {
    PcState& s = pc();
    if (s.tone_sounding && time_is_up(s)) stop(s);
    if (s.tone_waiting) start(s);
}

int32_t timed_tone_left_ms() {
    const PcState& s = pc();
    if (!s.tone_sounding) return -1;
    const auto left = static_cast<int32_t>(s.tone_end_ms - host().now_ms());
    return left > 0 ? left : 0;
}

} // namespace mk52
