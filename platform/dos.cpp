#include "platform/dos.h"

#include "platform/host/host.h"
#include "platform/pc_state.h"

namespace mk52 {

uint8_t dos_read_char() {
    PcState& s = pc();
    while (s.console.empty())
        host().wait_input(-1);
    uint8_t b = s.console.front();
    s.console.pop_front();
    return b;
}

bool dos_input_status() {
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
    // A mouse report delivered since the last idle counts as input, so a
    // caller that polls the mouse sees it before blocking again.
    if (!pc().console.empty() || mouse_driver_report_pending()) {
        mouse_driver_clear_report();
        return;
    }
    host().wait_input(timeout_ms);
    mouse_driver_clear_report();
}

void dos_sleep_until(uint32_t deadline_ms) {
    host().sleep_until(deadline_ms);
}

uint8_t dos_multitasker_check() {
    return pc().config.multitasker ? 0x01 : 0xFF;
}

void console_feed(uint8_t byte) {
    pc().console.push_back(byte);
}

} // namespace mk52
