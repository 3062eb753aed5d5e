// The browser's key and pointer events as the PC's console bytes and mouse
// driver reports. Pure: no browser here, so the translation is tested
// natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mk52 {

// A key press as the browser reports it: KeyboardEvent.key (the character
// typed, UTF-8, or the key's name such as "Enter" or "F3") and the modifiers.
struct WebKey {
    std::string key;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The console bytes the key gives, as the terminal host gives them: the
// character's code-page byte, control bytes for Enter (13; 10 with Ctrl),
// Tab, Backspace, Esc and Ctrl with a letter, and 0 followed by the BIOS scan
// code for the function, cursor and editing keys and for Alt with a letter or
// digit. Empty for keys the PC has no byte for (a lone modifier, characters
// the code page lacks).
std::vector<uint8_t> web_key_bytes(const WebKey& key);

// A pointer event on the canvas: where (in CSS pixels from the canvas's top
// left corner, and how many CSS pixels one pixel of the screen takes), and
// which button changed (MouseEvent.button: 0 left, 1 middle, 2 right).
// Leave: the pointer left the canvas.
struct WebPointer {
    enum Kind : uint8_t { Move, Press, Release, Leave } kind = Move;
    int button = 0;
    double x = 0, y = 0;
    double scale = 1;
};

struct MouseReport {
    uint16_t conditions = 0; // MOUSE_* bits; the driver adds MOUSE_MOVED itself
    int32_t x = 0, y = 0;    // pixels of the 640 x 400 screen, inside it
};

// The driver report of a pointer event; false for buttons the driver has no
// bits for.
bool web_mouse_report(const WebPointer& pointer, MouseReport& report);

} // namespace mk52
