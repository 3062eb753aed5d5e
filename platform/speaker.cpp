/*
 * Sounds a tone by loading the timer's divisor before opening the gate, and returns the earlier
 * gate byte for speaker_stop to restore.
 */
#include "platform/speaker.h"

#include "platform/ports.h"

namespace mk52 {

uint8_t speaker_start(uint32_t frequency_hz) {
    uint32_t divisor = TIMER_CLOCK_HZ / frequency_hz;
    // 10 Hz needs 119318, cut to 65535, which gives 18 Hz.
    if (divisor > 0xFFFF) divisor = 0xFFFF;
    port_out(PORT_TIMER_COMMAND, TIMER2_SQUARE_WAVE);
    port_out(PORT_TIMER2, static_cast<uint8_t>(divisor & 0xFF));
    port_out(PORT_TIMER2, static_cast<uint8_t>((divisor >> 8) & 0xFF));
    const uint8_t gate = port_in(PORT_SPEAKER_GATE);
    port_out(PORT_SPEAKER_GATE, static_cast<uint8_t>(gate | SPEAKER_GATE_ON));
    return gate;
}

void speaker_stop(uint8_t gate) {
    port_out(PORT_SPEAKER_GATE, gate);
}

} // namespace mk52
