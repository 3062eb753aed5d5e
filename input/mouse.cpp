/*
 * Keeps track of the mouse through a driver callback, draws or erases the pointer on the text
 * screen, and queues button events for the program to fetch. mouse_init must find a driver first;
 * without one, showing, hiding, excluding and fetching do nothing. The callback and the program's
 * calls share one state: while busy is nonzero the callback leaves the pointer and its position
 * alone but still queues button events. The pointer is drawn only when hide_count is 0, so hides
 * nest and each needs its own show.
 */
#include "input/mouse.h"

#include "input/mouse_pointer.h"
#include "platform/bios.h"
#include "platform/bios_video.h"
#include "platform/dos.h"
#include "platform/mouse_driver.h"
#include "platform/video_memory.h"

namespace mk52 {

namespace {

MouseState state;

constexpr uint16_t MOUSE_ALL_CONDITIONS = 0x1F; // movement, left and right press/release
constexpr uint16_t MAX_GLYPH_HEIGHT = MOUSE_GLYPH_ROWS / 3;

// Asks for the display combination first and falls back to the EGA information call when that is
// unsupported or names no VGA.
bool ega_or_vga_present() {
    VideoRegs regs = bios_display_combination();
    // AL = 1Ah says the call is supported; BL 7 or 8 is a VGA display.
    uint8_t bl = static_cast<uint8_t>(regs.bx & 0xFF);
    if ((regs.ax & 0xFF) == DISPLAY_COMBINATION_ANSWER &&
        (bl == DISPLAY_VGA_MONO || bl == DISPLAY_VGA_COLOUR))
        return true;
    return bios_ega_information() != EGA_INFORMATION_NONE;
}

void read_screen_size(MouseState& m) {
    uint8_t rows_minus_one = bios_data_byte(BIOS_ROWS_MINUS_ONE);
    // With no row count in the BIOS data, a plain 25 x 80 screen with 8-line characters is
    // assumed. Otherwise the byte holds one less than the rows: 24 means 25.
    if (rows_minus_one == 0) {
        m.screen_rows = 25;
        m.screen_columns = 80;
        m.char_height = 8;
        return;
    }
    m.screen_rows = static_cast<uint16_t>(rows_minus_one + 1);
    m.screen_columns = bios_data_byte(BIOS_SCREEN_COLUMNS);
    m.char_height = bios_data_byte(BIOS_CHAR_HEIGHT);
    // Guard against a BIOS that leaves these bytes 0: the callback divides by
    // the character height and the cell arithmetic needs a row width.
    if (m.screen_columns == 0) m.screen_columns = 80;
    if (m.char_height == 0) m.char_height = 8;
}

bool cell_in_exclusion(const MouseState& m, int column, int row) {
    return column >= m.exclusion_left && column <= m.exclusion_right && row >= m.exclusion_top &&
           row <= m.exclusion_bottom;
}

// The exclusion bounds are unsigned, so a margin reaching past the screen's edge must stop at 0: 1
// widened by -2 gives 0, not 65535.
uint16_t widened(int value, int by) {
    int v = value + by;
    if (v < 0) return 0;
    if (v > 0xFFFF) return 0xFFFF;
    return static_cast<uint16_t>(v);
}

} // namespace

const MouseState& mouse_state() {
    return state;
}
MouseState& mouse_state_for_tests() {
    return state;
}

// Resets only the state kept here; the driver and the screen are not touched.
void mouse_reset() {
    state = MouseState{};
}

void mouse_init() {
    MouseState& m = state;
    m.mouse_present = static_cast<int16_t>(mouse_driver_reset());
    if (m.mouse_present == 0) return;
    // Held until the end of the setup, so a callback arriving midway does not draw with half-set
    // sizes.
    ++m.busy;
    m.video_segment =
        bios_video_mode() == VIDEO_MODE_MONO ? VIDEO_SEGMENT_MONO : VIDEO_SEGMENT_COLOUR;
    read_screen_size(m);
    m.multitasker_present = dos_multitasker_check() != MULTITASKER_NONE ? 1 : 0;
    // The glyph records hold three rows of at most 24 scan lines; taller
    // characters get the colour-swap pointer.
    m.graphic_pointer = ega_or_vga_present() && m.video_segment != VIDEO_SEGMENT_MONO &&
                                !m.multitasker_present && m.char_height <= MAX_GLYPH_HEIGHT
                            ? 1
                            : 0;
    if (m.graphic_pointer) {
        // Reset once more while the BIOS claims a graphics mode, so that the
        // driver reports single pixels instead of whole cells.
        m.saved_bios_mode = bios_data_byte(BIOS_VIDEO_MODE);
        bios_set_data_byte(BIOS_VIDEO_MODE, 6);
        mouse_driver_reset();
        bios_set_data_byte(BIOS_VIDEO_MODE, m.saved_bios_mode);
    }
    // The driver works in pixels, 8 to a column: 25 rows of 16 lines give a y_max of 399, and 80
    // columns an x_max of 639.
    m.y_max = static_cast<int16_t>(m.char_height * m.screen_rows - 1);
    m.x_max = static_cast<int16_t>(m.screen_columns * 8 - 1);
    mouse_driver_set_x_range(0, static_cast<uint16_t>(m.x_max));
    mouse_driver_set_y_range(0, static_cast<uint16_t>(m.y_max));
    mouse_driver_set_callback(MOUSE_ALL_CONDITIONS, mouse_event_callback);
    m.pointer_column = 0;
    m.pointer_row = 0;
    mouse_driver_set_position(0, 0);
    mouse_show();
    --m.busy;
}

void mouse_event_callback(uint16_t conditions, uint16_t x, uint16_t y) {
    MouseState& m = state;
    // The mouse has left: the pointer is taken off unless the program is busy with it, and no
    // event is queued. away then keeps mouse_show from drawing until the next movement.
    if (conditions & MOUSE_AWAY) {
        if (m.busy == 0 && m.drawn) {
            pointer_erase(m);
            m.drawn = 0;
        }
        m.away = 1;
        return;
    }
    if (m.busy == 0) {
        m.pixel_x = static_cast<int16_t>(x);
        m.pixel_y = static_cast<int16_t>(y);
        // Pixels to cells: with 16-line characters, x 100 and y 100 give column 12 and row 6.
        m.pointer_column = static_cast<int16_t>(x / 8);
        m.pointer_row = static_cast<int16_t>(y / (m.char_height == 0 ? 8 : m.char_height));
        if (conditions & MOUSE_MOVED) {
            m.away = 0;
            if (m.drawn) {
                pointer_erase(m);
                m.drawn = 0;
            }
            // Entering the excluded rectangle turns the pending exclusion into an ordinary hide,
            // which the matching mouse_show then takes back.
            if (m.hide_count == 0 && m.exclusion_pending &&
                cell_in_exclusion(m, m.pointer_column, m.pointer_row)) {
                ++m.hide_count;
                m.exclusion_pending = 0;
            }
            if (m.hide_count == 0) pointer_draw(m);
        }
    }
    // Movement alone is never queued. While busy, a button event carries the last recorded cell,
    // since the position was not updated above.
    if (conditions & ~MOUSE_MOVED) {
        // One slot always stays empty, so that equal head and tail can only mean an empty ring; it
        // holds MOUSE_EVENT_SLOTS - 1 events.
        int16_t next = static_cast<int16_t>((m.event_head + 1) % MOUSE_EVENT_SLOTS);
        if (next == m.event_tail) return; // ring full: the event is dropped
        MouseEvent& e = m.event_queue[m.event_head];
        e.events = static_cast<int16_t>(conditions & ~MOUSE_MOVED);
        e.column = m.pointer_column;
        e.row = m.pointer_row;
        e.shift_flags = bios_data_byte(BIOS_SHIFT_STATE);
        // Advanced only after the record is complete, so that a reader never finds a half-filled
        // event.
        m.event_head = next;
    }
}

void mouse_show() {
    MouseState& m = state;
    if (m.mouse_present == 0) return;
    ++m.busy;
    // An exclusion that never hid the pointer did not raise hide_count, so dropping it is enough;
    // lowering the count as well would unbalance other hides.
    if (m.exclusion_pending) {
        m.exclusion_pending = 0;
    } else if (m.hide_count > 0) {
        --m.hide_count;
        if (m.hide_count == 0 && m.away == 0) pointer_draw(m);
    }
    --m.busy;
}

void mouse_hide() {
    MouseState& m = state;
    if (m.mouse_present == 0) return;
    ++m.busy;
    ++m.hide_count;
    if (m.drawn) {
        pointer_erase(m);
        m.drawn = 0;
    }
    --m.busy;
}

int16_t mouse_event_pending() {
    const MouseState& m = state;
    if (m.mouse_present == 0) return 0;
    return m.event_head != m.event_tail ? 1 : 0;
}

// Takes the oldest event, or just discards it when event is null. With an empty queue it reports
// events 0 with the current cell and shift state; without a mouse *event is left unchanged.
void mouse_get_event(MouseEvent* event) {
    MouseState& m = state;
    if (m.mouse_present == 0) return;
    if (m.event_head != m.event_tail) {
        if (event != nullptr) *event = m.event_queue[m.event_tail];
        m.event_tail = static_cast<int16_t>((m.event_tail + 1) % MOUSE_EVENT_SLOTS);
        return;
    }
    if (event == nullptr) return;
    event->events = 0;
    event->column = m.pointer_column;
    event->row = m.pointer_row;
    event->shift_flags = bios_data_byte(BIOS_SHIFT_STATE);
}

void mouse_exclude(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    MouseState& m = state;
    if (m.mouse_present == 0) return;
    ++m.busy;
    // An already hidden pointer cannot be in the way, so no exclusion is recorded. The early
    // return has to give back busy, or the callback would stop following the mouse.
    if (m.hide_count != 0) {
        --m.busy;
        return;
    }
    m.exclusion_pending = 1;
    // Two cells of margin on each side: columns 10 to 20 become 8 to 22.
    m.exclusion_left = widened(left, -2);
    m.exclusion_top = widened(top, -2);
    m.exclusion_right = widened(right, 2);
    m.exclusion_bottom = widened(bottom, 2);
    // A pointer already inside is hidden at once, because the callback's test runs only on the
    // next movement.
    if (cell_in_exclusion(m, m.pointer_column, m.pointer_row)) {
        m.exclusion_pending = 0;
        mouse_hide();
    }
    --m.busy;
}

void mouse_shutdown() {
    if (state.mouse_present == 0) return;
    // Hiding comes first, so that the pointer is erased from the screen before the driver is
    // reset.
    mouse_hide();
    mouse_driver_reset();
}

} // namespace mk52
