/*
 * Moves runs of cells between memory and the display. Each transfer checks the access mode, cuts
 * the run to the screen, and then copies it as one block or cell by cell, waiting for a retrace
 * before each cell. A mode that is neither of the two goes to vid_fatal, and if that returns the
 * transfer moves nothing.
 */
#include "window/video.h"

#include "platform/ports.h"
#include "platform/stdout.h"
#include "platform/video_memory.h"

namespace mk52 {

namespace {

constexpr int32_t SCREEN_CELLS = 25 * 80;

// A stuck status bit must not hang the program: after this many reads the
// wait gives up and the cell is moved anyway.
constexpr int RETRACE_READ_LIMIT = 4096;

// First lets a retrace already under way run out, then waits for the next to begin, so the cell
// gets a retrace from its start and not the tail of one. Each loop has its own read limit.
void wait_retrace_start(uint16_t port) {
    int reads = 0;
    while ((port_in(port) & CRT_STATUS_RETRACE) != 0 && ++reads < RETRACE_READ_LIMIT) {
    }
    reads = 0;
    while ((port_in(port) & CRT_STATUS_RETRACE) == 0 && ++reads < RETRACE_READ_LIMIT) {
    }
}

// The cells [first, first + count) of the run starting at screen cell start
// that lie on the screen.
bool clip_run(int32_t start, int16_t count, int32_t& first, int32_t& n) {
    // Ten cells from start -3 give first 3 and n 7; ten from 1995 give first 0 and n 5. A run
    // wholly off the screen, or a count below 1, leaves n at zero or less and returns false.
    int32_t lo = start < 0 ? -start : 0;
    int32_t hi = count;
    if (start + hi > SCREEN_CELLS) hi = SCREEN_CELLS - start;
    first = lo;
    n = hi - lo;
    return n > 0;
}

VidFatalHandler fatal_handler = nullptr;

// False, after vid_fatal, when the access mode is neither of the two.
bool mode_usable() {
    const VideoState& v = vid_state();
    if (v.access_mode == ACCESS_DIRECT || v.access_mode == ACCESS_SYNCED) return true;
    vid_fatal(VID_BAD_MODE_MESSAGE);
    return false;
}

// The result may be negative or past the screen; clip_run deals with that, so it must run before
// the offset is made unsigned.
int32_t run_start(int16_t row, int16_t col) {
    const VideoState& v = vid_state();
    int32_t per_row = v.access_mode == ACCESS_DIRECT ? v.columns : 80;
    return static_cast<int32_t>(row) * per_row + col;
}

} // namespace

void vid_write_cells(int16_t row, int16_t col, const uint8_t* cells, int16_t count) {
    if (!mode_usable()) return;
    int32_t first = 0, n = 0;
    if (cells == nullptr || !clip_run(run_start(row, col), count, first, n)) return;
    const VideoState& v = vid_state();
    uint32_t offset = static_cast<uint32_t>(run_start(row, col) + first) * 2;
    // Cells cut off at the front are skipped in the caller's memory too, so the others keep their
    // screen places.
    const uint8_t* src = cells + first * 2;
    if (v.access_mode == ACCESS_DIRECT) {
        video_write(v.video_segment, offset, src, static_cast<std::size_t>(n) * 2);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        wait_retrace_start(v.status_port);
        video_write(v.video_segment, offset + static_cast<uint32_t>(i) * 2, src + i * 2, 2);
    }
}

void vid_read_cells(int16_t row, int16_t col, uint8_t* cells, int16_t count) {
    if (!mode_usable()) return;
    int32_t first = 0, n = 0;
    if (cells == nullptr || !clip_run(run_start(row, col), count, first, n)) return;
    const VideoState& v = vid_state();
    uint32_t offset = static_cast<uint32_t>(run_start(row, col) + first) * 2;
    uint8_t* dst = cells + first * 2;
    if (v.access_mode == ACCESS_DIRECT) {
        video_read(v.video_segment, offset, dst, static_cast<std::size_t>(n) * 2);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        wait_retrace_start(v.status_port);
        video_read(v.video_segment, offset + static_cast<uint32_t>(i) * 2, dst + i * 2, 2);
    }
}

void vid_set_fatal_handler(VidFatalHandler handler) {
    fatal_handler = handler;
}

void vid_fatal(const char* message) {
    // The handler therefore gets a valid string even for a null message.
    const char* text = message != nullptr ? message : "";
    stdout_printf("\nTERMINAL ERROR: %s\n", text);
    if (fatal_handler != nullptr) fatal_handler(text);
}

} // namespace mk52
