/*
 * Emulates the mouse driver as one shared state that resets, range and position calls and the
 * host's reports act on. A report is limited to the ranges, snapped to character cells if so set,
 * compared with the last position to detect movement, then passed to the callback if the mask asks
 * for it. Without an installed driver these calls change nothing.
 */
#include "platform/mouse_driver.h"

#include "platform/bios.h"
#include "platform/bios_video.h"
#include "platform/host/pc.h"
#include "platform/pc_state.h"

#include <utility>

namespace mk52 {

namespace {

struct MouseDriverState {
    bool installed = true;
    uint16_t x_min = 0, x_max = 639;
    uint16_t y_min = 0, y_max = 199;
    uint16_t x = 320, y = 100;
    uint16_t mask = 0;
    MouseCallback callback = nullptr;
    bool text_granularity = true; // reset in a text mode: positions snap to cells
    bool report_pending = false;
};

MouseDriverState driver;

// Takes a signed 32-bit value so that a negative coordinate is raised to lo before it is narrowed,
// instead of wrapping to a large one.
uint16_t clamp(int32_t v, uint16_t lo, uint16_t hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<uint16_t>(v);
}

} // namespace

void mouse_driver_power_on(bool installed) {
    driver = MouseDriverState{};
    driver.installed = installed;
}

bool mouse_driver_report_pending() {
    return driver.report_pending;
}
void mouse_driver_clear_report() {
    driver.report_pending = false;
}

uint16_t mouse_driver_reset() {
    if (!driver.installed) return 0;
    // The one field that must survive the reset; the callback, mask, ranges and any pending report
    // go.
    bool installed = driver.installed;
    driver = MouseDriverState{};
    driver.installed = installed;
    // In a text mode the driver reports positions in whole character cells;
    // reset in a graphics mode (BIOS mode byte 4-6 and up) it reports pixels.
    uint8_t mode = bios_data_byte(BIOS_VIDEO_MODE);
    driver.text_granularity = mode <= VIDEO_MODE_COLOUR || mode == VIDEO_MODE_MONO;
    return 0xFFFF;
}

void mouse_driver_set_position(uint16_t x, uint16_t y) {
    if (!driver.installed) return;
    driver.x = clamp(x, driver.x_min, driver.x_max);
    driver.y = clamp(y, driver.y_min, driver.y_max);
}

void mouse_driver_set_x_range(uint16_t min, uint16_t max) {
    if (!driver.installed) return;
    // Reversed bounds are accepted; clamp needs them in order.
    if (min > max) std::swap(min, max);
    driver.x_min = min;
    driver.x_max = max;
    driver.x = clamp(driver.x, min, max);
}

void mouse_driver_set_y_range(uint16_t min, uint16_t max) {
    if (!driver.installed) return;
    if (min > max) std::swap(min, max);
    driver.y_min = min;
    driver.y_max = max;
    driver.y = clamp(driver.y, min, max);
}

void mouse_driver_set_callback(uint16_t mask, MouseCallback callback) {
    if (!driver.installed) return;
    driver.mask = mask;
    driver.callback = callback;
}

void mouse_driver_deliver(uint16_t conditions, int32_t x, int32_t y) {
    if (!driver.installed) return;
    uint16_t nx = clamp(x, driver.x_min, driver.x_max);
    uint16_t ny = clamp(y, driver.y_min, driver.y_max);
    if (driver.text_granularity) {
        // Clears the low three bits: 325 becomes 320.
        nx = static_cast<uint16_t>(nx & ~7u);
        ny = static_cast<uint16_t>(ny & ~7u);
    }
    // Movement is decided here, whatever the host passed in. With snapping, going from 321 to 326
    // stays at 320 and, with no button bit, ends as no report.
    if (nx != driver.x || ny != driver.y)
        conditions |= MOUSE_MOVED;
    else
        conditions &= static_cast<uint16_t>(~MOUSE_MOVED);
    driver.x = nx;
    driver.y = ny;
    if (conditions == 0) return;
    // Set even when no callback takes the report, and kept until it is cleared or the driver is
    // reset.
    driver.report_pending = true;
    if (driver.callback != nullptr && (conditions & (driver.mask | MOUSE_AWAY)) != 0)
        driver.callback(conditions, driver.x, driver.y);
}

bool mouse_driver_active() {
    return driver.installed && driver.callback != nullptr;
}

} // namespace mk52
