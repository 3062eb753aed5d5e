/*
 * Scripts mouse reports into a headless PC, lets them reach the driver callback through pump, and
 * checks the pointer's cell, the queue of button events and what is left in video memory. The text
 * pointer shows as a changed attribute, the graphic one as nine character codes whose glyphs are
 * repainted in the VGA font. Hiding, showing and exclusion rectangles share one hide count, so
 * those tests follow it together with the screen. Mouse calls take column before row, while
 * char_at and attribute_at take row first.
 */
#include "input/mouse.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/pc.h"
#include "platform/mouse_driver.h"
#include "platform/ports.h"
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mk52 {
namespace {

// The defaults give a colour text machine with cells 8 lines high, on which the pointer is drawn
// by attribute; pixel coordinates here are cell numbers times 8 both ways.
MachineConfig colour_machine() {
    return MachineConfig{};
}

// Cells 16 lines high and a loadable font, which the graphic pointer needs. Vertical pixel
// positions are row * 16 on this machine.
MachineConfig vga_machine() {
    MachineConfig c;
    c.adapter = Adapter::Vga;
    c.char_height = 16;
    return c;
}

// Delivers every scripted report, as the program's waits would.
void pump(HeadlessHost& h) {
    // A report sits in the script until the program waits, so state checked before this call is
    // still the old one.
    while (!h.script_empty())
        dos_idle(0);
}

void put_cell(int row, int column, uint8_t ch, uint8_t attr) {
    // A cell is two bytes, character then attribute. With 80 columns, row 5, column 5 starts at (5
    // * 80 + 5) * 2 = 810. The segment is the colour one, so this does not suit the mono machine.
    uint32_t at = static_cast<uint32_t>((row * SCREEN_COLUMNS + column) * 2);
    video_poke(VIDEO_SEGMENT_COLOUR, at, ch);
    video_poke(VIDEO_SEGMENT_COLOUR, at + 1, attr);
}

// Each test builds its own host, as the machines differ, so both resets run when no host exists.
// They are needed because the mouse state is global and would carry over.
struct Mouse : testing::Test {
    void SetUp() override { mouse_reset(); }
    void TearDown() override { mouse_reset(); }
};

TEST_F(Mouse, WithoutDriverEveryCallIsANoOp) {
    MachineConfig config;
    config.mouse_driver = false;
    HeadlessHost h(config);
    put_cell(5, 5, 'A', 0x1E);
    std::string before = h.screen_text();
    mouse_init();
    EXPECT_EQ(mouse_state().mouse_present, 0);
    mouse_hide();
    mouse_hide();
    mouse_show();
    mouse_exclude(0, 1, 50, 2);
    EXPECT_EQ(mouse_state().hide_count, 0);
    EXPECT_EQ(mouse_state().exclusion_pending, 0);
    h.mouse_click(5, 5);
    pump(h);
    EXPECT_EQ(mouse_event_pending(), 0);
    // Unlikely values, so that a call which must leave the event alone can be told from one that
    // fills it with zeros.
    MouseEvent e{99, 98, 97, 96};
    mouse_get_event(&e);
    EXPECT_EQ(e.events, 99);
    EXPECT_EQ(e.column, 98);
    mouse_shutdown();
    EXPECT_EQ(h.screen_text(), before);
    EXPECT_EQ(h.attribute_at(5, 5), 0x1E);
}

struct InitCase {
    const char* name;
    MachineConfig config;
    uint16_t segment, rows, columns, height;
    int16_t x_max, y_max;
    int16_t graphic, multitasker;
};

TEST_F(Mouse, InitReadsTheMachine) {
    MachineConfig mono;
    mono.adapter = Adapter::Mono;
    MachineConfig ega;
    ega.adapter = Adapter::Ega;
    ega.char_height = 14;
    // The same adapter as the case before; only the multitasker differs, and it alone turns the
    // graphic pointer off.
    MachineConfig vga_desq = vga_machine();
    vga_desq.multitasker = true;
    const InitCase cases[] = {
        {"colour", colour_machine(), 0xB800, 25, 80, 8, 639, 199, 0, 0},
        {"mono", mono, 0xB000, 25, 80, 8, 639, 199, 0, 0},
        {"ega", ega, 0xB800, 25, 80, 14, 639, 349, 1, 0},
        {"vga", vga_machine(), 0xB800, 25, 80, 16, 639, 399, 1, 0},
        {"vga under multitasker", vga_desq, 0xB800, 25, 80, 16, 639, 399, 0, 1},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost h(c.config);
        // SetUp ran only once, before the loop, so the state left by the previous machine is
        // cleared here.
        mouse_reset();
        mouse_init();
        // A reference, not a copy: the position checks after pump read the updated state through
        // it.
        const MouseState& m = mouse_state();
        EXPECT_NE(m.mouse_present, 0);
        EXPECT_EQ(m.video_segment, c.segment);
        EXPECT_EQ(m.screen_rows, c.rows);
        EXPECT_EQ(m.screen_columns, c.columns);
        EXPECT_EQ(m.char_height, c.height);
        // The ranges are in pixels, one less than cells times cell size: 80 * 8 - 1 = 639 across,
        // and for EGA 25 * 14 - 1 = 349 down.
        EXPECT_EQ(m.x_max, c.x_max);
        EXPECT_EQ(m.y_max, c.y_max);
        EXPECT_EQ(m.graphic_pointer, c.graphic);
        EXPECT_EQ(m.multitasker_present, c.multitasker);
        EXPECT_EQ(m.busy, 0);
        EXPECT_EQ(m.hide_count, 0);
        EXPECT_EQ(m.drawn, 0); // first drawn by the first movement
        EXPECT_EQ(bios_data_byte(BIOS_VIDEO_MODE), c.config.adapter == Adapter::Mono ? 7 : 3);
        // Far beyond the screen: the driver keeps the pointer inside the ranges.
        h.mouse_report(MOUSE_MOVED, 5000, 5000);
        pump(h);
        // The clamped pixel divided by the cell size gives the last cell on each machine: 639 / 8
        // = 79, and 199 / 8 or 399 / 16 = 24.
        EXPECT_EQ(m.pointer_column, 79);
        EXPECT_EQ(m.pointer_row, 24);
    }
}

TEST_F(Mouse, GraphicPointerDriverReportsSinglePixels) {
    {
        // The inner block ends this host's life before the second one is built.
        HeadlessHost h(vga_machine());
        mouse_init();
        h.mouse_report(MOUSE_MOVED, 13, 21);
        pump(h);
        EXPECT_EQ(mouse_state().pixel_x, 13);
        EXPECT_EQ(mouse_state().pixel_y, 21);
        // Cell from pixel, rounded down: 13 / 8 = 1 and 21 / 16 = 1. On the colour machine below
        // the same y gives row 2, as its cells are 8 lines high.
        EXPECT_EQ(mouse_state().pointer_column, 1);
        EXPECT_EQ(mouse_state().pointer_row, 1);
    }
    mouse_reset();
    HeadlessHost h(colour_machine());
    mouse_init();
    h.mouse_report(MOUSE_MOVED, 13, 21);
    pump(h);
    EXPECT_EQ(mouse_state().pixel_x, 8); // a text-mode driver snaps to cells
    EXPECT_EQ(mouse_state().pointer_column, 1);
    EXPECT_EQ(mouse_state().pointer_row, 2);
}

TEST_F(Mouse, RingHoldsFifteenEventsInOrder) {
    HeadlessHost h;
    mouse_init();
    bios_set_data_byte(BIOS_SHIFT_STATE, 0x03);
    h.mouse_move(7, 4);
    // Sixteen button reports for fifteen places. The plain move before them queues nothing, as it
    // carries no button bit.
    for (int i = 0; i < 8; ++i) {
        h.mouse_report(MOUSE_LEFT_PRESSED, 7 * 8, 4 * 8);
        h.mouse_report(MOUSE_RIGHT_RELEASED, 7 * 8, 4 * 8);
    }
    pump(h);
    std::vector<int16_t> got;
    while (mouse_event_pending()) {
        MouseEvent e;
        mouse_get_event(&e);
        EXPECT_EQ(e.column, 7);
        EXPECT_EQ(e.row, 4);
        EXPECT_EQ(e.shift_flags, 0x03);
        got.push_back(e.events);
    }
    ASSERT_EQ(got.size(), 15u);
    // Starting with a press (2) and ending with one shows that the newest event was dropped; had
    // the oldest been overwritten, the list would start with a release (16).
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], i % 2 == 0 ? 2 : 16) << i;
}

TEST_F(Mouse, PressWithMovementQueuesTheButtonBitsOnly) {
    HeadlessHost h;
    mouse_init();
    // Pressed in a new cell, so the report carries movement as well as the button; the position is
    // updated from it, but one event with the button bit alone is queued.
    h.mouse_report(MOUSE_LEFT_PRESSED, 20 * 8, 9 * 8); // the driver adds the movement bit
    pump(h);
    MouseEvent e;
    mouse_get_event(&e);
    EXPECT_EQ(e.events, MOUSE_LEFT_PRESSED);
    EXPECT_EQ(e.column, 20);
    EXPECT_EQ(e.row, 9);
    EXPECT_EQ(mouse_event_pending(), 0);
}

TEST_F(Mouse, EmptyRingReportsTheCurrentCell) {
    HeadlessHost h;
    mouse_init();
    h.mouse_move(33, 12);
    pump(h);
    bios_set_data_byte(BIOS_SHIFT_STATE, 0x08);
    // All four fields start at 5, so each check below shows that the call filled the field, even
    // with no event to take.
    MouseEvent e{5, 5, 5, 5};
    mouse_get_event(&e);
    EXPECT_EQ(e.events, 0);
    EXPECT_EQ(e.column, 33);
    EXPECT_EQ(e.row, 12);
    EXPECT_EQ(e.shift_flags, 0x08);
    mouse_get_event(nullptr); // nothing to take, nothing to fill
    h.mouse_click(2, 3);
    pump(h);
    // A null pointer still removes the oldest event. The click queued a press and a release, so
    // one event must remain.
    mouse_get_event(nullptr); // takes the press
    ASSERT_EQ(mouse_event_pending(), 1);
    mouse_get_event(&e);
    EXPECT_EQ(e.events, MOUSE_LEFT_RELEASED);
    EXPECT_EQ(mouse_event_pending(), 0);
}

TEST_F(Mouse, BusyKeepsPositionButStillQueuesButtons) {
    HeadlessHost h;
    mouse_init();
    h.mouse_move(10, 10);
    pump(h);
    // Imitates a report arriving while the mouse code is in the middle of its own work. The
    // pointer must not be moved or redrawn then, but a press would be lost for good if it were not
    // queued.
    mouse_state_for_tests().busy = 1;
    h.mouse_press(40, 20);
    pump(h);
    mouse_state_for_tests().busy = 0;
    EXPECT_EQ(mouse_state().pointer_column, 10);
    // 0x07 is the attribute of the blank screen and 0x70 its swapped form, so these two lines show
    // where the pointer is.
    EXPECT_EQ(h.attribute_at(20, 40), 0x07); // not drawn there
    EXPECT_EQ(h.attribute_at(10, 10), 0x70);
    MouseEvent e;
    mouse_get_event(&e);
    EXPECT_EQ(e.events, MOUSE_LEFT_PRESSED);
    EXPECT_EQ(e.column, 10); // the last known cell
}

TEST_F(Mouse, ColourSwapRotatesTheAttribute) {
    struct Case {
        uint8_t attr, shown;
    };
    // Bit 3 (intensity) is dropped, then the nibbles swap: the old blink bit
    // becomes the intensity bit.
    const Case cases[] = {{0x07, 0x70}, {0x1E, 0x61}, {0x8F, 0x78}, {0xF0, 0x0F}, {0x4A, 0x24}};
    HeadlessHost h;
    mouse_init();
    for (int i = 0; i < 5; ++i)
        put_cell(3, 10 + i, 'x', cases[i].attr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        h.mouse_move(10 + i, 3);
        pump(h);
        EXPECT_EQ(h.attribute_at(3, 10 + i), cases[i].shown);
        if (i > 0) {
            // The old attribute cannot be worked out from the shown one, since 0x07 and 0x0F both
            // turn into 0x70; it has to come from what was saved when the pointer was drawn.
            EXPECT_EQ(h.attribute_at(3, 9 + i), cases[i - 1].attr); // restored
        }
        EXPECT_EQ(h.char_at(3, 10 + i), 'x');
    }
    mouse_hide();
    EXPECT_EQ(h.attribute_at(3, 14), 0x4A);
    EXPECT_EQ(h.stdout_text(), "");
}

TEST_F(Mouse, HideCountsAndMovementWhileHiddenDrawsNothing) {
    HeadlessHost h;
    mouse_init();
    h.mouse_move(5, 5);
    pump(h);
    ASSERT_EQ(h.attribute_at(5, 5), 0x70);
    mouse_hide();
    mouse_hide();
    EXPECT_EQ(h.attribute_at(5, 5), 0x07);
    // The position is still followed while hidden, so the last show draws at the new cell and not
    // where the pointer disappeared.
    h.mouse_move(6, 7);
    pump(h);
    EXPECT_EQ(h.attribute_at(7, 6), 0x07);
    mouse_show();
    EXPECT_EQ(h.attribute_at(7, 6), 0x07); // one hide still outstanding
    EXPECT_EQ(mouse_state().drawn, 0);
    mouse_show();
    EXPECT_EQ(h.attribute_at(7, 6), 0x70);
    EXPECT_EQ(mouse_state().drawn, 1);
    // Were the count to drop below 0, a later hide would only bring it back to 0 and leave the
    // pointer on the screen.
    mouse_show(); // unbalanced: the count stays at 0
    EXPECT_EQ(mouse_state().hide_count, 0);
}

TEST_F(Mouse, ExclusionHidesAtOnceWhenInside) {
    HeadlessHost h;
    mouse_init();
    // The farthest corner that still counts as inside: 50 + 2 = 52 and 2 + 2 = 4.
    h.mouse_move(52, 4); // inside columns 0-50, rows 1-2 widened by two
    pump(h);
    mouse_exclude(0, 1, 50, 2);
    // Hiding at once counts as an ordinary hide and leaves nothing armed, so the caller's single
    // show undoes it.
    EXPECT_EQ(mouse_state().hide_count, 1);
    EXPECT_EQ(mouse_state().exclusion_pending, 0);
    EXPECT_EQ(h.attribute_at(4, 52), 0x07);
    mouse_show();
    EXPECT_EQ(h.attribute_at(4, 52), 0x70);
}

TEST_F(Mouse, ExclusionArmedHidesOnEntryAndOneShowBalancesIt) {
    HeadlessHost h;
    mouse_init();
    h.mouse_move(60, 10);
    pump(h);
    // Arguments are left, top, right, bottom. Widened by two on each side, the rectangle covers
    // columns 8 to 22 and rows 3 to 8, both ends included.
    mouse_exclude(10, 5, 20, 6);
    EXPECT_EQ(mouse_state().exclusion_pending, 1);
    EXPECT_EQ(mouse_state().exclusion_left, 8);
    EXPECT_EQ(mouse_state().exclusion_bottom, 8);
    EXPECT_EQ(h.attribute_at(10, 60), 0x70); // still shown outside
    h.mouse_move(23, 9);                     // just outside the widened rectangle
    pump(h);
    EXPECT_EQ(h.attribute_at(9, 23), 0x70);
    h.mouse_move(22, 8); // its corner
    pump(h);
    EXPECT_EQ(h.attribute_at(8, 22), 0x07);
    EXPECT_EQ(h.attribute_at(9, 23), 0x07);
    // Entering turns the armed rectangle into one hide. Whether or not the pointer came in, the
    // caller therefore owes exactly one show.
    EXPECT_EQ(mouse_state().hide_count, 1);
    h.mouse_move(30, 15);
    pump(h);
    EXPECT_EQ(h.attribute_at(15, 30), 0x07); // stays hidden after leaving
    mouse_show();
    EXPECT_EQ(h.attribute_at(15, 30), 0x70);

    // Armed and never entered: the show only disarms.
    mouse_exclude(0, 0, 3, 3);
    ASSERT_EQ(mouse_state().exclusion_pending, 1);
    mouse_show();
    EXPECT_EQ(mouse_state().exclusion_pending, 0);
    EXPECT_EQ(mouse_state().hide_count, 0);
    // Inside the rectangle given above, so a pointer drawn here proves that it was disarmed.
    h.mouse_move(1, 1);
    pump(h);
    EXPECT_EQ(h.attribute_at(1, 1), 0x70);
}

TEST_F(Mouse, ExclusionWhileHiddenIsIgnored) {
    HeadlessHost h;
    mouse_init();
    mouse_hide();
    // The rectangle is the whole screen, so the pointer is surely inside; a count still at 1 means
    // the call was ignored, not that it missed.
    mouse_exclude(0, 0, 79, 24);
    EXPECT_EQ(mouse_state().exclusion_pending, 0);
    EXPECT_EQ(mouse_state().hide_count, 1);
}

TEST_F(Mouse, ShutdownErasesAndRemovesTheCallback) {
    HeadlessHost h;
    mouse_init();
    h.mouse_move(5, 5);
    pump(h);
    mouse_shutdown();
    EXPECT_EQ(h.attribute_at(5, 5), 0x07);
    EXPECT_FALSE(mouse_driver_active());
    // With the callback removed, a scripted click neither queues an event nor draws anything.
    h.mouse_click(9, 9);
    pump(h);
    EXPECT_EQ(mouse_event_pending(), 0);
    EXPECT_EQ(h.attribute_at(9, 9), 0x07);
}

// --- Graphic pointer ---

// The arrow as drawn, from its hot spot: '#' white (image), 'o' black (mask
// cleared), '.' the screen shows through. Columns beyond these are clear.
const char* const ARROW[16] = {
    "oo..........", "o#o.........", "o##o........", "o###o.......", "o####o......", "o#####o.....",
    "o######o....", "o#######o...", "o########o..", "o#######o...", "o#####o.....", "o#o.o##o....",
    ".o..o##o....", ".....o##o...", ".....o##o...", "......oo....",
};

int font_pixel(uint8_t code, int line, int bit) {
    return (vga_plane(2)[code * 32 + line] >> (7 - bit)) & 1;
}

// Checks glyphs 208-216 against the block's saved characters with the arrow
// painted at pixel offset (d, f) inside the block.
void expect_composed_block(const uint8_t chars[9], int d, int f, int height) {
    for (int y = 0; y < 3 * height; ++y)
        for (int x = 0; x < 24; ++x) {
            int br = y / height, bc = x / 8;
            // The background comes from the font as it is now, after painting, so the saved
            // characters must not be among codes 208-216, whose glyphs have been replaced.
            int expected = font_pixel(chars[3 * br + bc], y % height, x % 8);
            // Position inside the arrow. With d=3, f=5, pixel x=4, y=6 is row 1, column 1 of the
            // arrow, a '#', so it must be set whatever the character below has there.
            int ar = y - f, ac = x - d;
            if (ar >= 0 && ar < 16 && ac >= 0 && ac < 12) {
                char p = ARROW[ar][ac];
                if (p == '#') expected = 1;
                if (p == 'o') expected = 0;
            }
            uint8_t code = static_cast<uint8_t>(POINTER_FIRST_CODE + 3 * br + bc);
            // A failure leaves only this helper, at the first wrong pixel; the calling test goes
            // on.
            ASSERT_EQ(font_pixel(code, y % height, x % 8), expected)
                << "pixel " << x << "," << y << " d=" << d << " f=" << f;
        }
}

TEST_F(Mouse, GraphicPointerPaintsTheArrowIntoTheBlockGlyphs) {
    HeadlessHost h(vga_machine());
    const uint8_t chars[9] = {'A', 'B', 'C', 'k', 0xB3, 0xDB, '1', ' ', 0xFE};
    for (int i = 0; i < 9; ++i)
        put_cell(10 + i / 3, 30 + i % 3, chars[i], 0x1E);
    mouse_init();
    struct Offset {
        int d, f;
    };
    for (Offset o : {Offset{0, 0}, Offset{3, 5}, Offset{7, 15}}) {
        SCOPED_TRACE(testing::Message() << "d=" << o.d << " f=" << o.f);
        h.mouse_report(MOUSE_MOVED, 30 * 8 + o.d, 10 * 16 + o.f);
        pump(h);
        ASSERT_EQ(mouse_state().drawn, 1);
        expect_composed_block(chars, o.d, o.f, 16);
        for (int i = 0; i < 9; ++i) {
            // The block's cells hold consecutive codes row by row, and their attributes stay, so
            // the pointer takes on the colours of the text below it.
            EXPECT_EQ(h.char_at(10 + i / 3, 30 + i % 3), POINTER_FIRST_CODE + i);
            EXPECT_EQ(h.attribute_at(10 + i / 3, 30 + i % 3), 0x1E);
        }
        // The font is closed again: A000h is no longer the font plane.
        EXPECT_EQ(vga_read(0x41 * 32), 0);
        // Moves the pointer to a block that does not overlap this one, so that the real characters
        // are back before the next offset is tried.
        h.mouse_move(0, 0);
        pump(h);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(h.char_at(10 + i / 3, 30 + i % 3), chars[i]);
    }
    mouse_hide();
    EXPECT_EQ(h.char_at(0, 0), ' ');
    EXPECT_EQ(h.stdout_text(), "");
}

TEST_F(Mouse, GraphicBlockIsCutAtTheRightAndBottomEdges) {
    HeadlessHost h(vga_machine());
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            put_cell(r, c, static_cast<uint8_t>('a' + (r + c) % 26), 7);
    std::string before = h.screen_text();
    mouse_init();

    h.mouse_move(79, 10); // right edge: one column of the block
    pump(h);
    EXPECT_EQ(h.char_at(10, 79), 208);
    // Codes keep their place in the 3 by 3 block even when it is cut: each row down adds 3, so the
    // first column is 208, 211, 214.
    EXPECT_EQ(h.char_at(11, 79), 211);
    EXPECT_EQ(h.char_at(12, 79), 214);
    // Cells follow each other in memory, so a write one column past the end of row 10 would land
    // here.
    EXPECT_EQ(h.char_at(11, 0), 'a' + 11); // no wrap into the next row
    EXPECT_EQ(h.char_at(12, 0), 'a' + 12);

    h.mouse_move(40, 24); // bottom edge: one row of the block
    pump(h);
    EXPECT_EQ(h.char_at(10, 79), 'a' + (10 + 79) % 26);
    EXPECT_EQ(h.char_at(24, 40), 208);
    EXPECT_EQ(h.char_at(24, 41), 209);
    EXPECT_EQ(h.char_at(24, 42), 210);
    EXPECT_EQ(h.char_at(23, 40), 'a' + (23 + 40) % 26);

    h.mouse_move(79, 24); // the corner: a single cell
    pump(h);
    EXPECT_EQ(h.char_at(24, 79), 208);
    EXPECT_EQ(h.char_at(24, 42), 'a' + (24 + 42) % 26);
    // Only the first cell is on the screen; the other eight entries are 0, so the glyphs of the
    // cut cells are expected to be composed over character 0.
    uint8_t corner[9] = {static_cast<uint8_t>('a' + (24 + 79) % 26)};
    expect_composed_block(corner, 0, 0, 16);

    mouse_hide();
    EXPECT_EQ(h.screen_text(), before);
    EXPECT_EQ(h.stdout_text(), "");
}

TEST_F(Mouse, GraphicConsistencyReportsGoToStandardOutput) {
    HeadlessHost h(vga_machine());
    mouse_init();
    h.mouse_move(5, 5);
    pump(h);
    // The pointer is drawn but its saved block is marked as missing, so the hide must report it.
    // The text is compared exactly, wording included.
    mouse_state_for_tests().grid_saved = 0; // as if the block had been lost
    mouse_hide();
    EXPECT_EQ(h.stdout_text(), "Request to erase the cursor that wasn't saved!!\n");
    h.clear_stdout();
    // The opposite mismatch: the pointer is hidden, yet a block is marked as still saved when the
    // show wants to save a new one.
    mouse_state_for_tests().grid_saved = 1;
    mouse_show();
    EXPECT_EQ(h.stdout_text(), "Request to save grid when is wasn't erased!!\n");
    EXPECT_EQ(h.char_at(5, 5), 208); // and it still draws
}

} // namespace
} // namespace mk52
