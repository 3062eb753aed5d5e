#include "platform/host/web/web_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace mk52 {
namespace {

struct ScreenFixture : testing::Test {
    std::unique_ptr<WebScreen> screen = std::make_unique<WebScreen>();
    uint8_t cells[4000];
    uint8_t font[256 * 32] = {};
    ScreenInput in;

    void SetUp() override {
        for (int i = 0; i < 2000; ++i) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = 0x07;
        }
        // 'A': a bar at the top line, a dot at the left of line 15.
        font['A' * 32 + 0] = 0xFF;
        font['A' * 32 + 15] = 0x80;
        in.cells = cells;
        in.font = font;
    }
    uint32_t pixel(int x, int y) const { return screen->pixels[y * WEB_SCREEN_WIDTH + x]; }
    void put(int row, int col, uint8_t ch, uint8_t attr) {
        cells[(row * 80 + col) * 2] = ch;
        cells[(row * 80 + col) * 2 + 1] = attr;
    }
};

TEST_F(ScreenFixture, CellsInTheirGlyphAndVgaColours) {
    put(3, 5, 'A', 0x1E); // yellow on blue
    web_screen_render(*screen, in);
    const int x = 5 * 8, y = 3 * 16;
    EXPECT_EQ(pixel(x, y), vga_colour_rgba(14));
    EXPECT_EQ(pixel(x + 7, y), vga_colour_rgba(14));
    EXPECT_EQ(pixel(x, y + 1), vga_colour_rgba(1));
    EXPECT_EQ(pixel(x, y + 15), vga_colour_rgba(14));
    EXPECT_EQ(pixel(x + 1, y + 15), vga_colour_rgba(1));
    EXPECT_EQ(vga_colour_rgba(6), 0xFF0055AAu); // brown, not dark yellow (R, G, B, A in memory)
}

TEST_F(ScreenFixture, OnlyWhatChangedIsDrawnAgain) {
    DirtyRect first = web_screen_render(*screen, in);
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 400);
    EXPECT_TRUE(web_screen_render(*screen, in).empty());

    put(24, 79, 'A', 0x07);
    DirtyRect d = web_screen_render(*screen, in);
    EXPECT_EQ(d.x, 79 * 8);
    EXPECT_EQ(d.y, 24 * 16);
    EXPECT_EQ(d.width, 8);
    EXPECT_EQ(d.height, 16);

    // A glyph redefined in the font plane (as the pointer does) redraws the
    // cells that show it, and only them.
    put(0, 0, 'A', 0x07);
    web_screen_render(*screen, in);
    font['A' * 32 + 7] = 0x18;
    d = web_screen_render(*screen, in);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.width, 80 * 8);
    EXPECT_EQ(d.height, 25 * 16);
    EXPECT_EQ(pixel(79 * 8 + 3, 24 * 16 + 7), vga_colour_rgba(7));
    font['B' * 32 + 7] = 0x18; // shown nowhere
    EXPECT_TRUE(web_screen_render(*screen, in).empty());
}

TEST_F(ScreenFixture, BlinkAndCursor) {
    put(1, 1, 'A', 0x8F); // blinking bright white on black
    EXPECT_TRUE(web_screen_blinks(in));
    in.blink_on = false;
    web_screen_render(*screen, in);
    EXPECT_EQ(pixel(8, 16), vga_colour_rgba(0));
    in.blink_on = true;
    DirtyRect d = web_screen_render(*screen, in);
    EXPECT_EQ(d.x, 8);
    EXPECT_EQ(d.width, 8);
    EXPECT_EQ(pixel(8, 16), vga_colour_rgba(15));

    put(1, 1, ' ', 0x07);
    EXPECT_FALSE(web_screen_blinks(in));
    in.cursor_visible = true;
    in.cursor_row = 2;
    in.cursor_col = 4;
    EXPECT_TRUE(web_screen_blinks(in));
    web_screen_render(*screen, in);
    EXPECT_EQ(pixel(4 * 8, 2 * 16 + 13), vga_colour_rgba(7)); // underline in the text colour
    EXPECT_EQ(pixel(4 * 8, 2 * 16 + 12), vga_colour_rgba(0));
    in.cursor_on = false; // its blink phase
    web_screen_render(*screen, in);
    EXPECT_EQ(pixel(4 * 8, 2 * 16 + 13), vga_colour_rgba(0));
    in.cursor_row = 25; // off the screen: nothing drawn, nothing out of bounds
    in.cursor_on = true;
    web_screen_render(*screen, in);
}

TEST_F(ScreenFixture, MessageOnABlankScreen) {
    put(0, 0, 'A', 0x1E);
    web_screen_render(*screen, in);
    DirtyRect d = web_screen_message(*screen, font, "A", 12);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(pixel(0, 0), vga_colour_rgba(0));
    EXPECT_EQ(pixel(39 * 8, 12 * 16), vga_colour_rgba(7));                // centred
    web_screen_message(*screen, font, std::string(200, 'A').c_str(), 30); // cut, off the rows
}

} // namespace
} // namespace mk52
