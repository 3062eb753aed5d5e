/*
 * Emulates the I/O ports and the A000h plane memory on the PcState that pc() returns. Sequencer
 * and graphics writes only store register values; vga_read and vga_write consult them on each
 * access, so the registers must be set before memory is touched. A completed timer divisor or a
 * gate write ends in speaker_update, which derives the tone from both.
 */
#include "platform/ports.h"

#include "platform/host/host.h"
#include "platform/pc_state.h"

namespace mk52 {

namespace {

bool plane_mapped() {
    uint8_t memory_map = (pc().graphics[GC_MISC] >> 2) & 3; // 0: A000h 128K, 1: A000h 64K
    return memory_map == 0 || memory_map == 1;
}

} // namespace

void speaker_update() {
    bool on = speaker_on();
    uint32_t hz = on ? speaker_frequency_hz() : 0;
    PcState& s = pc();
    // A closed gate counts as 0 Hz, so a new divisor written while silent does not reach the host.
    if (on == s.sounding && hz == s.sounding_hz) return;
    s.sounding = on;
    s.sounding_hz = hz;
    host().speaker(on, hz);
}

uint8_t port_in(uint16_t port) {
    PcState& s = pc();
    switch (port) {
    case PORT_CRT_STATUS_COLOUR:
    case PORT_CRT_STATUS_MONO:
        ++s.status_reads;
        s.retrace_phase = !s.retrace_phase;
        return s.retrace_phase ? CRT_STATUS_RETRACE : 0x00;
    case PORT_SPEAKER_GATE:
        return s.speaker_gate;
    case PORT_SEQUENCER:
        return s.sequencer_index;
    case PORT_SEQUENCER + 1:
        return s.sequencer[s.sequencer_index & 7];
    case PORT_GRAPHICS:
        return s.graphics_index;
    case PORT_GRAPHICS + 1:
        return s.graphics[s.graphics_index & 15];
    default:
        return 0xFF;
    }
}

void port_out(uint16_t port, uint8_t value) {
    PcState& s = pc();
    switch (port) {
    case PORT_TIMER_COMMAND:
        s.timer_command = value;
        // A command drops a half-written divisor: the next byte is taken as the low one.
        s.divisor_high_next = false;
        break;
    case PORT_TIMER2:
        // Command B6h: channel 2, low byte then high byte.
        if (!s.divisor_high_next) {
            // The low byte waits here so that divisor changes only as a whole: A9h then 04h gives
            // 04A9h, 1193, which sounds at 1000 Hz.
            s.divisor_latch = value;
            s.divisor_high_next = true;
        } else {
            s.divisor = static_cast<uint16_t>(s.divisor_latch | (value << 8));
            s.divisor_high_next = false;
            speaker_update();
        }
        break;
    case PORT_SPEAKER_GATE:
        s.speaker_gate = value;
        speaker_update();
        break;
    case PORT_SEQUENCER:
        s.sequencer_index = value;
        break;
    case PORT_SEQUENCER + 1:
        s.sequencer[s.sequencer_index & 7] = value;
        break;
    case PORT_GRAPHICS:
        s.graphics_index = value;
        break;
    case PORT_GRAPHICS + 1:
        s.graphics[s.graphics_index & 15] = value;
        break;
    default:
        break;
    }
}

void port_out16(uint16_t port, uint16_t value) {
    // Index before data, as the data byte goes to the register selected last: 0F02h to 3C4h
    // selects register 02h, then stores 0Fh there.
    port_out(port, static_cast<uint8_t>(value & 0xFF));
    port_out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void interrupts_disable() {}
void interrupts_enable() {}

uint8_t vga_read(uint32_t offset) {
    if (!plane_mapped() || offset >= VGA_PLANE_SIZE) return 0;
    return pc().planes[pc().graphics[GC_READ_MAP] & 3][offset];
}

void vga_write(uint32_t offset, uint8_t value) {
    if (!plane_mapped() || offset >= VGA_PLANE_SIZE) return;
    uint8_t mask = pc().sequencer[SEQ_MAP_MASK];
    for (int p = 0; p < 4; ++p)
        if (mask & (1 << p)) pc().planes[p][offset] = value;
}

uint8_t* vga_plane(int plane) {
    return pc().planes[plane & 3];
}

uint32_t crt_status_reads() {
    return pc().status_reads;
}

bool speaker_on() {
    return (pc().speaker_gate & SPEAKER_GATE_ON) == SPEAKER_GATE_ON;
}

uint32_t speaker_frequency_hz() {
    // Zero until a divisor is written, which also avoids dividing by zero.
    return pc().divisor == 0 ? 0 : TIMER_CLOCK_HZ / pc().divisor;
}

} // namespace mk52
