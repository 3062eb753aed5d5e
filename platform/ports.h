// The PC's I/O ports as the program uses them:
//  - 42h, 43h: timer channel 2 (command B6h, then divisor low, high byte);
//  - 61h: speaker gate (bits 0 and 1 both set: the speaker sounds);
//  - 3DAh / 3BAh: CRT status; bit 0 (retrace) alternates on every read, so a
//    synchronised transfer always completes;
//  - 3C4h / 3C5h: VGA sequencer (index, data); register 02h map mask, 04h
//    memory mode;
//  - 3CEh / 3CFh: VGA graphics controller; 04h read map, 05h mode, 06h misc.
//    With read map 2 and misc 04h the font plane lies at A000h:0000h, 32
//    bytes per character code.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr uint16_t PORT_TIMER2 = 0x42;
constexpr uint16_t PORT_TIMER_COMMAND = 0x43;
constexpr uint16_t PORT_SPEAKER_GATE = 0x61;
constexpr uint16_t PORT_CRT_STATUS_COLOUR = 0x3DA;
constexpr uint16_t PORT_CRT_STATUS_MONO = 0x3BA;
constexpr uint16_t PORT_SEQUENCER = 0x3C4;
constexpr uint16_t PORT_GRAPHICS = 0x3CE;
constexpr uint32_t TIMER_CLOCK_HZ = 1193180;
constexpr uint8_t TIMER2_SQUARE_WAVE = 0xB6; // command: channel 2, low then high byte, square wave
constexpr uint8_t SPEAKER_GATE_ON = 0x03; // gate bits: timer 2 running, its output to the speaker
constexpr uint8_t CRT_STATUS_RETRACE = 0x01; // status bit: the beam is in retrace
constexpr uint32_t VGA_PLANE_SIZE = 0x10000; // bytes of each of the four planes

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
// A 16-bit OUT: the low byte to port, the high byte to port + 1 (how the
// sequencer and graphics controller take index and value in one write).
void port_out16(uint16_t port, uint16_t value);

// Registers of the sequencer and the graphics controller, by index.
constexpr uint8_t SEQ_MAP_MASK = 0x02; // planes a write reaches
constexpr uint8_t SEQ_MEMORY_MODE = 0x04;
constexpr uint8_t GC_READ_MAP = 0x04; // the plane reads come from
constexpr uint8_t GC_MODE = 0x05;
constexpr uint8_t GC_MISC = 0x06; // bits 2-3: where the planes are mapped
// The word port_out16 takes to set register index to value.
constexpr uint16_t vga_register(uint8_t index, uint8_t value) {
    return static_cast<uint16_t>(value << 8 | index);
}

// Interrupt flag around register sequences (no interrupts here; kept so the
// sequences read as written).
void interrupts_disable();
void interrupts_enable();

// Memory at segment A000h as the CPU sees it: reads come from the plane the
// graphics controller's read map selects, writes go to every plane in the
// sequencer's map mask, both only while the plane is mapped at A000h (misc
// register 04h or 00h); otherwise reads give 0 and writes are dropped.
uint8_t vga_read(uint32_t offset);
void vga_write(uint32_t offset, uint8_t value);

} // namespace mk52
