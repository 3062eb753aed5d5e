// The mouse: the driver connection (interrupt 33h), the pointer position in
// character cells, a ring of button events for the front panel, and the
// pointer drawn on the text screen (an arrow made of redefined font glyphs
// on EGA/VGA colour text, else the cell under it in swapped colours).
#pragma once

#include <cstdint>

namespace mk52 {

struct MouseEvent {
    int16_t events = 0; // condition bits without the movement bit: 2, 4, 8, 16
    int16_t column = 0;
    int16_t row = 0;
    uint8_t shift_flags = 0; // BIOS keyboard shift state at the time
};

// The nine character codes of the graphic pointer: 208 + 3 * row + column.
constexpr uint8_t POINTER_FIRST_CODE = 208;
constexpr int MOUSE_EVENT_SLOTS = 16;
constexpr int MOUSE_GLYPH_ROWS = 72; // three block rows of up to 24 scan lines

struct MouseState {
    int16_t mouse_present = 0;
    int16_t busy = 0;
    int16_t hide_count = 0;
    int16_t drawn = 0;
    int16_t away = 0; // the pointer left the screen: not drawn until it moves
    int16_t graphic_pointer = 0;
    int16_t multitasker_present = 0;
    int16_t exclusion_pending = 0;
    uint16_t exclusion_left = 0, exclusion_right = 0, exclusion_top = 0, exclusion_bottom = 0;
    int16_t pointer_column = 0, pointer_row = 0;
    int16_t pixel_x = 0, pixel_y = 0;
    uint16_t screen_columns = 0, screen_rows = 0;
    uint16_t char_height = 0;
    int16_t x_max = 0, y_max = 0;
    uint16_t video_segment = 0;
    int16_t drawn_column = 0, drawn_row = 0;
    int16_t saved_attribute = 0;
    int16_t grid_saved = 0;
    int16_t grid_column = 0, grid_row = 0;
    uint8_t grid_chars[9] = {};
    uint8_t glyph_rows[MOUSE_GLYPH_ROWS][4] = {};
    MouseEvent event_queue[MOUSE_EVENT_SLOTS] = {};
    int16_t event_head = 0, event_tail = 0;
    uint8_t saved_bios_mode = 0;
};

// The program's one mouse state, to read; the front panel reads
// mouse_present.
const MouseState& mouse_state();
// The same to write, for tests that fake a state no call sequence reaches
// (a callback arriving while busy, a lost saved block).
MouseState& mouse_state_for_tests();

// All fields back to 0, as at start.
void mouse_reset();

// Resets the driver and, when one answers, sets up ranges, the event
// callback, the pointer kind and the start position.
void mouse_init();
// Undoes one mouse_hide (or disarms a pending exclusion); draws the pointer
// when the hide count reaches 0.
void mouse_show();
// Takes the pointer off the screen; calls nest.
void mouse_hide();
// 1 when a button event is queued, else 0.
int16_t mouse_event_pending();
// Takes the oldest event into *event; with none queued reports events 0,
// the current cell and shift state (and removes nothing).
void mouse_get_event(MouseEvent* event);
// Keeps the pointer out of the rectangle (cells, inclusive, widened by two
// on every side) until the next mouse_show.
void mouse_exclude(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Takes the pointer off the screen and resets the driver.
void mouse_shutdown();

// The driver's event callback (installed by mouse_init): condition bits and
// pixel coordinates.
void mouse_event_callback(uint16_t conditions, uint16_t x, uint16_t y);

} // namespace mk52
