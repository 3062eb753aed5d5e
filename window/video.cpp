/*
 * Keeps the one VideoState, fills it from the detected adapter and wraps the BIOS calls for the
 * cursor and for blanking. vid_init must set the access mode, segment and port before it captures
 * the screen, because the capture reads the display through them. Windows opened later take their
 * colours from the scheme table held here.
 */
#include "window/video.h"

#include "platform/bios.h"
#include "platform/bios_video.h"
#include "window/internal.h"
#include "window/output.h"
#include "window/windows.h"

namespace mk52 {

const ColourScheme COLOUR_SCHEMES[SCHEME_COUNT] = {
    {0x0B, 0x0A, 0x0A, 0x0B, 0x0E, 0x0B}, {0x70, 0x1E, 0x1E, 0x1F, 0x70, 0x70},
    {0x47, 0x74, 0x74, 0x70, 0x4F, 0x74}, {0x1F, 0x0B, 0x0B, 0x0E, 0x1E, 0x71},
    {0x2F, 0x0A, 0x0A, 0x0E, 0x2F, 0x2F}, {0x0F, 0x0E, 0x0E, 0x0B, 0x30, 0x0F},
    {0x74, 0x0F, 0x0F, 0x04, 0x71, 0x4F}, {0x1B, 0x1F, 0x1F, 0x1B, 0x70, 0x1B},
    {0x70, 0x2F, 0x2F, 0x20, 0x70, 0x07}, {0x6F, 0x76, 0x76, 0x70, 0x60, 0x6F},
};

const ColourScheme MONO_SCHEME = {0x0F, 0x07, 0x07, 0x01, 0x70, 0x0F};

namespace {

// The schemes are copied because vid_init may overwrite them with the monochrome row; the constant
// table stays intact, so vid_reset can start from it again.
VideoState make_video_state() {
    VideoState v;
    for (int i = 0; i < SCHEME_COUNT; ++i)
        v.schemes[i] = COLOUR_SCHEMES[i];
    return v;
}

VideoState video = make_video_state();

} // namespace

const VideoState& vid_state() {
    return video;
}
VideoState& vid_state_for_tests() {
    return video;
}

void vid_reset() {
    video = make_video_state();
}

int16_t vid_detect() {
    switch (bios_equipment() & EQUIPMENT_VIDEO) {
    case EQUIPMENT_VIDEO_COLOUR_40:
    case EQUIPMENT_VIDEO_COLOUR_80:
        return 1;
    case EQUIPMENT_VIDEO_MONO:
        return 0;
    default:
        return (bios_data_byte(BIOS_EGA_INFO) & EGA_INFO_COLOUR_SCHEMES) != 0 ? -2 : -1;
    }
}

void vid_init(int16_t capture) {
    win_setup_screen_slot();
    bool mono_scheme = false;
    switch (vid_detect()) {
    case 1:
        video.access_mode = ACCESS_SYNCED;
        video.video_segment = VIDEO_SEGMENT_COLOUR;
        video.status_port = PORT_CRT_STATUS_COLOUR;
        break;
    case 0:
        video.access_mode = ACCESS_DIRECT;
        video.video_segment = VIDEO_SEGMENT_MONO;
        video.status_port = PORT_CRT_STATUS_MONO;
        mono_scheme = true;
        break;
    // This case and the default one set neither segment nor port, which keep the values they had:
    // after vid_reset, those of the colour adapter.
    case -1:
        video.access_mode = ACCESS_DIRECT;
        mono_scheme = true;
        break;
    default:
        video.access_mode = ACCESS_DIRECT;
        break;
    }
    // Each row is replaced, so a window gets monochrome attributes whichever scheme it asks for.
    if (mono_scheme)
        for (auto& row : video.schemes)
            row = MONO_SCHEME;

    if (capture != 0) {
        vid_capture_screen();
    } else if (win_table().open_count == 0) {
        vid_clear_area(0, 0, 24, 80, 7);
        win_goto(0, 0);
    } else {
        win_clear(win_table().active_window, -1);
    }
}

void vid_set_cursor(int16_t row, int16_t col) {
    // The BIOS takes bytes: anything that does not fit is off the screen.
    if (row < 0 || row > 255 || col < 0 || col > 255) {
        // Without this the cast to a byte would turn row 256 into row 0 and bring the cursor back
        // onto the screen.
        row = CURSOR_HIDDEN_ROW;
        col = CURSOR_HIDDEN_COLUMN;
    }
    bios_set_cursor(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

void vid_clear_area(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr) {
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom > SCREEN_LAST_ROW) bottom = SCREEN_LAST_ROW;
    if (right > SCREEN_LAST_COLUMN) right = SCREEN_LAST_COLUMN;
    // Both bounds are inclusive, so top equal to bottom is one row. A rectangle wholly off the
    // screen has crossed bounds after the cuts, as top 30 against bottom 24, and is dropped before
    // the casts.
    if (top > bottom || left > right) return;
    bios_scroll_blank(static_cast<uint8_t>(top), static_cast<uint8_t>(left),
                      static_cast<uint8_t>(bottom), static_cast<uint8_t>(right),
                      static_cast<uint8_t>(attr));
}

void vid_capture_screen() {
    WindowTable& t = win_own_table();
    for (int16_t row = 0; row < SCREEN_ROWS; ++row)
        vid_read_cells(row, 0, t.screen_image + row * SCREEN_COLUMNS * 2, SCREEN_COLUMNS);
    // Copying from memory gives the backdrop the same cells as the image without a second,
    // possibly retrace-bound, read of the display.
    for (int i = 0; i < SCREEN_CELLS_BYTES; ++i)
        t.backdrop[i] = t.screen_image[i];
}

} // namespace mk52
