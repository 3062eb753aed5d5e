// The VGA's picture of the text screen: each cell drawn from the font plane's
// glyph for its byte in the attribute's colours (16-colour VGA palette, bit 7
// blinking), the hardware cursor as an underline. Only what changed since the
// last picture is drawn again: a cell whose byte, attribute, glyph or blink
// state moved. Pure: the browser only gets the pixels.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr int WEB_SCREEN_WIDTH = 640;
constexpr int WEB_SCREEN_HEIGHT = 400;

// RGBA bytes of each VGA colour, as the canvas takes them.
uint32_t vga_colour_rgba(int colour);

struct WebScreen {
    uint32_t pixels[WEB_SCREEN_WIDTH * WEB_SCREEN_HEIGHT] = {}; // R, G, B, A in memory order
    uint8_t cells[80 * 25 * 2] = {};                            // what the pixels show
    uint8_t font[256 * 32] = {};
    bool blink_shown[80 * 25] = {};       // the blink state each cell was drawn in
    int cursor_row = -1, cursor_col = -1; // where the drawn cursor is (-1: none)
    bool valid = false;                   // false: draw everything next time
};

struct ScreenInput {
    const uint8_t* cells = nullptr; // 4000 bytes: character, attribute
    const uint8_t* font = nullptr;  // the font plane, 32 bytes per code
    int char_height = 16;           // scan lines drawn per row (at most 16)
    bool cursor_visible = false;
    int cursor_row = 0, cursor_col = 0;
    bool blink_on = true;  // blinking cells show their text
    bool cursor_on = true; // the cursor's own blink phase
};

// The rectangle drawn again (in pixels), empty when nothing changed.
struct DirtyRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width == 0 || height == 0; }
};

// Brings the pixels up to date. Rows beyond 400 / char_height are left blank.
DirtyRect web_screen_render(WebScreen& screen, const ScreenInput& in);

// Whether the picture needs the blink timer: a blinking cell or a visible
// cursor is on the screen.
bool web_screen_blinks(const ScreenInput& in);

// A blank screen with one line of text (CP866 bytes) in light grey at row,
// centred; everything is drawn again.
DirtyRect web_screen_message(WebScreen& screen, const uint8_t* font, const char* text, int row);

} // namespace mk52
