// The emulated PC as a whole: which adapter and devices it has. A host (or a
// test) sets the machine up once with machine_reset() before the program
// starts; every PC service then answers as that machine would.
#pragma once

#include <cstdint>

namespace mk52 {

enum class Adapter : uint8_t {
    Colour, // colour text adapter: equipment bits 20h, no EGA/VGA BIOS
    Mono,   // monochrome adapter: equipment bits 30h, video at B000h, mode 7
    Ega,    // adapter with its own BIOS (equipment bits 00h), EGA answers only
    Vga,    // adapter with its own BIOS (equipment bits 00h), VGA answers
};

struct MachineConfig {
    Adapter adapter = Adapter::Colour;
    uint8_t ega_switches = 0;      // BIOS byte 0040:0087 (bit 0 picks the mono scheme when clear)
    uint8_t char_height = 8;       // scan lines per row (BIOS byte 0085h on EGA/VGA)
    bool mouse_driver = true;      // an int 33h driver answers the reset
    bool multitasker = false;      // the multitasker installation check answers
    bool colour_40_columns = false; // Colour only: equipment bits 10h (40-column start-up mode)
};

// Puts the whole PC into its power-on state for the given configuration:
// BIOS data area, video memory (blank, attribute 7), cursor, ports, font
// plane, console queue, mouse driver.
void machine_reset(const MachineConfig& config);

// The configuration in force (the default one before any reset).
const MachineConfig& machine_config();

} // namespace mk52
