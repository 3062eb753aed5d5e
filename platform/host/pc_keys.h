// The PC keyboard as hosts hand it to the console: extended keys come as 0
// and then the BIOS scan code, written here as 256 + scan code (the program's
// KeyCode). Shared by every host so that a key reaches the program alike from
// a terminal and from a browser.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr int16_t pc_extended(uint8_t scan) {
    return static_cast<int16_t>(0x100 | scan);
}

constexpr uint8_t SCAN_F1 = 0x3B; // F1-F10: 3Bh-44h
constexpr uint8_t SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D, SCAN_END = 0x4F, SCAN_DOWN = 0x50, SCAN_PGDN = 0x51;
constexpr uint8_t SCAN_INS = 0x52, SCAN_DEL = 0x53, SCAN_CTRL_END = 0x75, SCAN_CTRL_HOME = 0x77;
constexpr uint8_t SCAN_SHIFT_TAB = 0x0F;
constexpr uint8_t SCAN_CTRL_AT = 0x03; // Ctrl+2 / Ctrl+Space: the PC gives 0 then 3

// Keys that come as one control byte.
constexpr uint8_t PC_BACKSPACE = 0x08;
constexpr uint8_t PC_TAB = 0x09;
constexpr uint8_t PC_CTRL_ENTER = 0x0A;
constexpr uint8_t PC_ENTER = 0x0D;
constexpr uint8_t PC_ESC = 0x1B;

// Alt with a letter or digit is an extended key on the PC: its scan code, or
// 0 for any other character (which comes as it is).
constexpr uint8_t pc_alt_scan(uint8_t c) {
    constexpr uint8_t LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (c >= 'a' && c <= 'z') return LETTER_SCAN[c - 'a'];
    if (c >= 'A' && c <= 'Z') return LETTER_SCAN[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x78 + (c - '1'));
    if (c == '0') return 0x81;
    return 0;
}

// Home and End with Ctrl are keys of their own on the PC.
constexpr uint8_t pc_with_ctrl(uint8_t scan, bool ctrl) {
    if (ctrl && scan == SCAN_HOME) return SCAN_CTRL_HOME;
    if (ctrl && scan == SCAN_END) return SCAN_CTRL_END;
    return scan;
}

} // namespace mk52
