// Internal to input/: drawing and erasing the two kinds of mouse pointer on
// the text screen. Both work on the MouseState they are given; callers hold
// its busy counter (or run as the driver callback).
#pragma once

#include "input/mouse.h"

#include <cstdint>

namespace mk52 {

// The arrow: 16 pixel rows, bit 31 the leftmost pixel. Drawn pixel =
// (screen pixel AND mask) OR image.
extern const uint32_t POINTER_MASK[16];
extern const uint32_t POINTER_IMAGE[16];

// Draws the pointer (graphic or colour swap, as the state says) at its
// current cell and records it as drawn there.
void pointer_draw(MouseState& m);
// Takes a drawn pointer off the screen (the caller clears drawn).
void pointer_erase(MouseState& m);

// The pieces, for the state's current pointer cell.
void colour_pointer_draw(MouseState& m);
void colour_pointer_erase(MouseState& m);
void graphic_pointer_draw(MouseState& m);
void graphic_pointer_erase(MouseState& m);

} // namespace mk52
