// The video layer: adapter detection, cell transfers between memory and the
// text screen, the hardware cursor, and the attribute vocabulary (colour
// constants and the colour-scheme table every window takes its attributes
// from). Everything above draws into the window system's screen image and
// uses this layer only to copy finished cells to the display.
#pragma once

#include "platform/ports.h"
#include "platform/video_memory.h"

#include <cstdint>

namespace mk52 {

constexpr int16_t ACCESS_DIRECT = 1; // one block copy per run
constexpr int16_t ACCESS_SYNCED = 2; // cell by cell, each at the start of a retrace

// Colour constants: attribute = foreground + BACKGROUND * background
// (+ BRIGHT, + BLINK).
constexpr int16_t BLACK = 0;
constexpr int16_t BLUE = 1;
constexpr int16_t GREEN = 2;
constexpr int16_t CYAN = 3;
constexpr int16_t RED = 4;
constexpr int16_t MAGENTA = 5;
constexpr int16_t BROWN = 6;
constexpr int16_t WHITE = 7;
constexpr int16_t BRIGHT = 8;
constexpr int16_t BLINK = 128;
constexpr int16_t BACKGROUND = 16;

// Attributes that stand for the window attributes while no window is open.
constexpr int16_t SCREEN_TEXT_ATTR = 7;
constexpr int16_t SCREEN_FILL_ATTR = 7;
constexpr int16_t SCREEN_FIELD_ATTR = 7;
constexpr int16_t SCREEN_SELECT_ATTR = 112;

// One row of the colour-scheme table, in column order 0 frame, 1 fill,
// 2 text, 3 field, 4 select, 5 title.
struct ColourScheme {
    int16_t frame;
    int16_t fill;
    int16_t text;
    int16_t field;
    int16_t select;
    int16_t title;
};

constexpr int16_t SCHEME_COUNT = 10;

// The table's starting (colour) values and the monochrome row that replaces
// every row on adapters that get the monochrome scheme.
extern const ColourScheme COLOUR_SCHEMES[SCHEME_COUNT];
extern const ColourScheme MONO_SCHEME;

constexpr const char* VID_BAD_MODE_MESSAGE = "Invalid Video I/O Mode (VC_VIO)";

struct VideoState {
    int16_t access_mode = ACCESS_SYNCED;
    uint16_t video_segment = VIDEO_SEGMENT_COLOUR;
    uint16_t status_port = PORT_CRT_STATUS_COLOUR;
    int16_t columns = 80;
    ColourScheme schemes[SCHEME_COUNT]; // the colour-scheme table in force
};

// The one VideoState, to read.
const VideoState& vid_state();
// The same to write, for tests that fake a state vid_init never sets (an
// access mode that reaches vid_fatal).
VideoState& vid_state_for_tests();

// Puts VideoState and the scheme table back to their static values.
void vid_reset();

// Start-up of the whole window system; called once before any window opens.
// capture nonzero keeps the screen as the backdrop, 0 clears it.
void vid_init(int16_t capture);

// 1 colour (equipment bits 10h/20h), 0 monochrome (30h); for an adapter with
// its own BIOS (00h): -2 when bit 0 of BIOS byte 0040:0087 is set, else -1.
int16_t vid_detect();

// count cells (character, attribute pairs) between memory and the screen from
// (row, col) on, running into the next rows. Cells outside the 25 x 80
// screen are skipped (reads of them leave the memory untouched).
void vid_write_cells(int16_t row, int16_t col, const uint8_t* cells, int16_t count);
void vid_read_cells(int16_t row, int16_t col, uint8_t* cells, int16_t count);

// The hardware cursor; row 25, column 81 hides it.
void vid_set_cursor(int16_t row, int16_t col);

// Blanks the rectangle with blanks in attr (BIOS scroll, whole area).
void vid_clear_area(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr);

// Reads the whole display into the screen image, then copies that into the
// backdrop.
void vid_capture_screen();

// What follows vid_fatal's line. Only a program's entry decides to end the
// program (mk52 and the page install one that exits with status 1); the
// layers below never do. nullptr removes it; vid_reset leaves it installed,
// since start-up resets the video layer after the entry has installed it.
using VidFatalHandler = void (*)(const char* message);
void vid_set_fatal_handler(VidFatalHandler handler);

// Prints "\nTERMINAL ERROR: <message>\n" on standard output, then calls the
// installed handler. Returns when there is none (or it returns): the
// transfer that met the fault then moves nothing.
void vid_fatal(const char* message);

} // namespace mk52
