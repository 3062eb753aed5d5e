// Helpers shared by the window system's own files; not for other folders.
#pragma once

#include "window/output.h"
#include "window/windows.h"

#include <cstdint>

namespace mk52 {

// The output state and the window table, to change.
OutputState& win_output();
WindowTable& win_own_table();

// Frees a closed slot's buffer and title and clears the record.
void win_free_slot(WindowHandle handle);

// Position 1..stack_count of the window in stacking_list, or 0.
int16_t win_stack_position(WindowHandle handle);

// Composes every visible listed window bottom-up except skip.
void win_recompose_except(WindowHandle skip);

// Text-area size of a window.
inline int16_t win_text_width(const Window& w) {
    return static_cast<int16_t>(w.right - w.left - 2 * win_frame_width(w) + 1);
}
inline int16_t win_text_height(const Window& w) {
    return static_cast<int16_t>(w.bottom - w.top - 2 * win_frame_width(w) + 1);
}

// Stores one cell into screen_image; cells off the screen are dropped.
void screen_image_put(int16_t row, int16_t col, uint8_t ch, int16_t attr);

// Writes screen_image cells [col, col + count) of row to the display,
// clipped to the screen.
void screen_image_flush_run(int16_t row, int16_t col, int32_t count);

// Wraps a window's cursor into its buffer.
void win_normalise_cursor(WindowHandle handle);

// The hardware cursor for the active window: at its cursor when it is
// visible and has WF_CURSOR, else hidden.
void win_place_hardware_cursor();

} // namespace mk52
