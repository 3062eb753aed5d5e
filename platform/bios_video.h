// The BIOS video services of interrupt 10h that the program calls.
#pragma once

#include <cstdint>

namespace mk52 {

// Function 02h, page 0: the hardware cursor. A position off the 25 x 80
// screen (row 25, column 81) hides it.
void bios_set_cursor(uint8_t row, uint8_t col);
constexpr uint8_t CURSOR_HIDDEN_ROW = 25;
constexpr uint8_t CURSOR_HIDDEN_COLUMN = 81;

// Function 06h with AL = 0: blanks the rectangle (inclusive, clipped to the
// screen) with blanks in attribute attr, on the displayed page.
void bios_scroll_blank(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attr);

// Function 0Fh: the current video mode (AL).
uint8_t bios_video_mode();
constexpr uint8_t VIDEO_MODE_COLOUR = 3; // 80 x 25 colour text (modes 0-3 are text)
constexpr uint8_t VIDEO_MODE_MONO = 7;   // the monochrome adapter's text mode

// Registers as a BIOS call leaves them.
struct VideoRegs {
    uint16_t ax = 0;
    uint16_t bx = 0;
};

// AX = 1A00h, display combination: on a VGA AL comes back 1Ah (AH as
// called) and BL holds the active display code (8 colour VGA); other
// adapters leave the registers as called.
VideoRegs bios_display_combination();
constexpr uint8_t DISPLAY_COMBINATION_ANSWER = 0x1A; // AL: the function is supported
constexpr uint8_t DISPLAY_VGA_MONO = 0x07;           // BL: monochrome VGA display
constexpr uint8_t DISPLAY_VGA_COLOUR = 0x08;         // BL: colour VGA display

// AH = 12h, BL = 10h, EGA information: BL comes back as the installed
// memory code (0-3) on EGA/VGA, unchanged (10h) elsewhere.
uint8_t bios_ega_information();
constexpr uint8_t EGA_INFORMATION_NONE = 0x10; // BL as called: no EGA/VGA BIOS

} // namespace mk52
