#include "platform/dos.h"

#include "platform/host/host.h"
#include "platform/pc_state.h"

namespace mk52 {

namespace {

// A wait's limit (-1: none), cut short so that a sounding timed tone ends on
// time: every wait and look serves the timed tone as the timer tick would.
int32_t within_tone(int32_t timeout_ms) {
    const int32_t left = timed_tone_left_ms();
    if (left < 0) return timeout_ms;
    return timeout_ms < 0 || left < timeout_ms ? left : timeout_ms;
}

} // namespace

uint8_t dos_read_char() {
    PcState& s = pc();
    timed_tone_tick();
    while (s.console.empty()) {
        host().wait_input(within_tone(-1));
        timed_tone_tick();
    }
    uint8_t b = s.console.front();
    s.console.pop_front();
    return b;
}

bool dos_input_status() {
    timed_tone_tick();
    if (pc().console.empty()) host().wait_input(0);
    return !pc().console.empty();
}

void dos_write_char(uint8_t c) {
    if (c == 7) {
        host().bell();
        return;
    }
    char ch = static_cast<char>(c);
    host().write_stdout(&ch, 1);
}

uint32_t dos_clock_ms() {
    return host().now_ms();
}

void dos_idle(int32_t timeout_ms) {
    timed_tone_tick();
    // A mouse report delivered since the last idle counts as input, so a
    // caller that polls the mouse sees it before blocking again.
    if (!pc().console.empty() || mouse_driver_report_pending()) {
        mouse_driver_clear_report();
        return;
    }
    host().wait_input(within_tone(timeout_ms));
    mouse_driver_clear_report();
    timed_tone_tick();
}

void dos_sleep_until(uint32_t deadline_ms) {
    for (;;) {
        timed_tone_tick();
        const int32_t left = timed_tone_left_ms();
        const uint32_t tone_end = dos_clock_ms() + static_cast<uint32_t>(left);
        if (left < 0 || static_cast<int32_t>(deadline_ms - tone_end) <= 0) break;
        host().sleep_until(tone_end);
    }
    host().sleep_until(deadline_ms);
    timed_tone_tick();
}

uint8_t dos_multitasker_check() {
    return pc().config.multitasker ? 0x01 : MULTITASKER_NONE;
}

void console_feed(uint8_t byte) {
    pc().console.push_back(byte);
}

} // namespace mk52
