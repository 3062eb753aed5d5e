// The emulated PC as a host sees it: which adapter and devices it has, and
// every entry point a host (or a test standing in for one) may use to connect
// the PC to a world: feeding keys and mouse reports, reading what the adapter
// shows and the font it shows it with, and what the speaker does.
//
// The program never includes this header: it talks to the PC only through
// the service headers beside platform/ (bios.h, dos.h, ports.h, ...). A host
// implements Host (host.h) and calls nothing of the PC but what is here.
#pragma once

#include <cstdint>

namespace mk52 {

// --- The machine ---

enum class Adapter : uint8_t {
    Colour, // colour text adapter: equipment bits 20h, no EGA/VGA BIOS
    Mono,   // monochrome adapter: equipment bits 30h, video at B000h, mode 7
    Ega,    // adapter with its own BIOS (equipment bits 00h), EGA answers only
    Vga,    // adapter with its own BIOS (equipment bits 00h), VGA answers
};

// The font plane's bytes at reset: 32 per character code, one per scan line.
constexpr uint32_t FONT_BYTES = 256 * 32;

struct MachineConfig {
    Adapter adapter = Adapter::Colour;
    uint8_t ega_switches = 0;       // BIOS byte 0040:0087 (bit 0 picks the mono scheme when clear)
    uint8_t char_height = 8;        // scan lines per row (BIOS byte 0085h on EGA/VGA)
    bool mouse_driver = true;       // an int 33h driver answers the reset
    bool multitasker = false;       // the multitasker installation check answers
    bool colour_40_columns = false; // Colour only: equipment bits 10h (40-column start-up mode)
    // The character generator's font loaded into plane 2 at reset (FONT_BYTES
    // bytes, kept by the caller while the machine runs). nullptr: a made-up
    // font whose every glyph is a distinct pattern, so tests can check the
    // pointer's composition against known bits.
    const uint8_t* font = nullptr;
};

// Puts the whole PC into its power-on state for the given configuration:
// BIOS data area, video memory (blank, attribute 7), cursor, ports, font
// plane, console queue, mouse driver.
void machine_reset(const MachineConfig& config);

// The configuration in force (the default one before any reset).
const MachineConfig& machine_config();

// --- Input ---

// A byte into the console's type-ahead queue (DOS function 07h reads it). An
// extended key is fed as 0, then its scan code.
void console_feed(uint8_t byte);

// A mouse report at pixel (x, y), clamped to the driver's ranges. The
// program's callback runs when one of its mask bits is among the conditions
// (MOUSE_* in mouse_driver.h).
void mouse_driver_deliver(uint16_t conditions, int32_t x, int32_t y);

// Whether the program has a mouse callback installed (hosts may skip
// reporting while it has not).
bool mouse_driver_active();

// --- Display ---

// The segment the adapter displays and its first 80 x 25 cells (character,
// attribute), 4000 bytes.
uint16_t video_display_segment();
const uint8_t* video_display_cells();
// Changes whenever video memory may have changed (a write to either segment,
// a machine reset); equal between two looks only if no cell can differ.
uint32_t video_display_writes();

// The hardware cursor (BIOS function 03h); not visible when it stands off the
// 80 x 25 screen.
void bios_get_cursor(uint8_t& row, uint8_t& col);
bool bios_cursor_visible();

// VGA plane 0-3, VGA_PLANE_SIZE bytes. Plane 2 is the font: 32 bytes per
// character code, one byte per scan line, bit 7 the leftmost pixel.
uint8_t* vga_plane(int plane);

// A text cell in the mouse driver's pixels, which is how hosts turn a cell
// into a report: 8 wide, and as high as the adapter's character (BIOS byte
// 0085h) where the adapter has its own BIOS, else 8.
constexpr int CELL_WIDTH = 8;
int cell_height();

// Reads of the CRT status port since reset (what synchronised transfers cost).
uint32_t crt_status_reads();

// --- Files ---

// Counts the changes made to files through the DOS files service (creating,
// writing, renaming, removing). A host that keeps the files elsewhere stores
// them whenever the count has moved.
uint32_t file_change_count();

// --- Sound ---

// Whether the speaker gate lets the timer's square wave through, and its
// frequency (TIMER_CLOCK_HZ / divisor; 0 for divisor 0). Hosts are also told
// every change through Host::speaker.
bool speaker_on();
uint32_t speaker_frequency_hz();

} // namespace mk52
