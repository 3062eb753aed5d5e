// The mouse driver (interrupt 33h), functions 0, 4, 7, 8 and 0Ch. There are
// no interrupts: the host delivers each report from its input pump, and the
// driver calls the installed callback from there.
#pragma once

#include <cstdint>

namespace mk52 {

// Condition bits of a report (AX of the callback).
constexpr uint16_t MOUSE_MOVED = 0x01;
constexpr uint16_t MOUSE_LEFT_PRESSED = 0x02;
constexpr uint16_t MOUSE_LEFT_RELEASED = 0x04;
constexpr uint16_t MOUSE_RIGHT_PRESSED = 0x08;
constexpr uint16_t MOUSE_RIGHT_RELEASED = 0x10;
constexpr uint16_t MOUSE_MIDDLE_PRESSED = 0x20;
constexpr uint16_t MOUSE_MIDDLE_RELEASED = 0x40;
// The host's pointer has left the screen (a page's canvas): no DOS driver
// reports it; it reaches the callback whatever its mask, and the pointer is
// not drawn again until it moves.
constexpr uint16_t MOUSE_AWAY = 0x8000;

// The event callback: condition bits, x and y in pixels (CX, DX).
using MouseCallback = void (*)(uint16_t conditions, uint16_t x, uint16_t y);

// Function 0: reset. AX = FFFFh when a driver is installed, 0 when not.
// Removes the callback, restores the default ranges and centres the pointer.
uint16_t mouse_driver_reset();
// Function 4: pointer position.
void mouse_driver_set_position(uint16_t x, uint16_t y);
// Functions 7 and 8: horizontal and vertical ranges.
void mouse_driver_set_x_range(uint16_t min, uint16_t max);
void mouse_driver_set_y_range(uint16_t min, uint16_t max);
// Function 0Ch: the callback and the condition mask it is called for.
void mouse_driver_set_callback(uint16_t mask, MouseCallback callback);

} // namespace mk52
