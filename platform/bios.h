// The BIOS data area (segment 0040h) and the equipment list (interrupt 11h).
#pragma once

#include <cstdint>

namespace mk52 {

// Offsets of the BIOS data bytes the program reads.
constexpr uint16_t BIOS_SHIFT_STATE = 0x0017;    // keyboard shift flags
constexpr uint16_t BIOS_VIDEO_MODE = 0x0049;     // current video mode
constexpr uint16_t BIOS_SCREEN_COLUMNS = 0x004A; // columns per row
constexpr uint16_t BIOS_ROWS_MINUS_ONE = 0x0084; // rows - 1 (0 on adapters without it)
constexpr uint16_t BIOS_CHAR_HEIGHT = 0x0085;    // scan lines per character
constexpr uint16_t BIOS_EGA_INFO = 0x0087;       // EGA switch/feature byte

constexpr uint16_t BIOS_DATA_SIZE = 0x100;

// Byte at 0040:offset; offsets past the data area read 0 and ignore writes.
uint8_t bios_data_byte(uint16_t offset);
void bios_set_data_byte(uint16_t offset, uint8_t value);

// Interrupt 11h: the equipment word. Bits 4-5 are the initial video mode:
// 10h/20h colour, 30h monochrome, 00h an adapter with its own BIOS.
uint16_t bios_equipment();
constexpr uint16_t EQUIPMENT_VIDEO = 0x0030;           // bits 4-5
constexpr uint16_t EQUIPMENT_VIDEO_OWN_BIOS = 0x0000;  // the adapter has its own BIOS
constexpr uint16_t EQUIPMENT_VIDEO_COLOUR_40 = 0x0010; // colour, 40 columns
constexpr uint16_t EQUIPMENT_VIDEO_COLOUR_80 = 0x0020; // colour, 80 columns
constexpr uint16_t EQUIPMENT_VIDEO_MONO = 0x0030;      // monochrome

// Bit 0 of BIOS_EGA_INFO: set, the adapter with its own BIOS keeps the colour
// schemes; clear, it gets the monochrome one.
constexpr uint8_t EGA_INFO_COLOUR_SCHEMES = 0x01;

} // namespace mk52
