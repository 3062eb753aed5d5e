/*
 * Brings windows and borders from screen_image to the display, and draws outlines that go to the
 * display without entering screen_image. That difference is what makes an outline temporary:
 * flushing the same border puts back the cells it covered. Both the move loop and the corner
 * effect depend on it.
 */
#include "window/internal.h"
#include "window/video.h"
#include "window/windows.h"

namespace mk52 {

void win_flush(WindowHandle handle) {
    const Window* w = win_record(handle);
    if (w == nullptr) return;
    // Copies the composed picture, so parts of other windows lying over this one come out as
    // composed. Rows off the screen are dropped by screen_image_flush_run.
    for (int16_t r = w->top; r <= w->bottom; ++r)
        screen_image_flush_run(r, w->left, w->right - w->left + 1);
}

void win_flush_bottom_up(WindowHandle handle) {
    const Window* w = win_record(handle);
    if (w == nullptr) return;
    for (int16_t r = w->bottom; r >= w->top; --r)
        screen_image_flush_run(r, w->left, w->right - w->left + 1);
}

int16_t win_flush_border(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    // A negative top or left refuses the whole border instead of clipping it, while a bottom or
    // right past the screen is clipped. The ring effects rely on the refusal once their edges
    // cross.
    if (top < 0 || bottom < top || left < 0 || right < left) return -1;
    screen_image_flush_run(top, left, right - left + 1);
    for (int16_t r = static_cast<int16_t>(top + 1); r < bottom; ++r) {
        screen_image_flush_run(r, left, 1);
        screen_image_flush_run(r, right, 1);
    }
    // A rectangle of one row was already written as its top.
    if (bottom > top) screen_image_flush_run(bottom, left, right - left + 1);
    return 0;
}

namespace {

// One outline row: first, middle (repeated), last, clipped to the screen.
void outline_row(int16_t row, int16_t left, int16_t right, uint8_t first, uint8_t middle,
                 uint8_t last, uint8_t attr) {
    if (row < 0 || row > SCREEN_LAST_ROW) return;
    uint8_t cells[80 * 2];
    int16_t from = left < 0 ? 0 : left,
            to = right > SCREEN_LAST_COLUMN ? SCREEN_LAST_COLUMN : right;
    if (from > to) return;
    for (int16_t c = from; c <= to; ++c) {
        // Compares with the unclipped edges, so a corner off the screen is not moved inwards: with
        // left at -2, column 0 gets the middle character.
        uint8_t ch = c == left ? first : c == right ? last : middle;
        cells[(c - from) * 2] = ch;
        cells[(c - from) * 2 + 1] = attr;
    }
    vid_write_cells(row, from, cells, static_cast<int16_t>(to - from + 1));
}

} // namespace

void win_draw_outline(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr) {
    if (bottom < top || right < left) return;
    // Outlines use set 1 whatever frame style the window has.
    const uint8_t* set = FRAME_SETS[1];
    uint8_t a = static_cast<uint8_t>(attr);
    outline_row(top, left, right, set[FRAME_TOP_LEFT], set[FRAME_HORIZONTAL], set[FRAME_TOP_RIGHT],
                a);
    for (int16_t r = static_cast<int16_t>(top + 1); r < bottom; ++r) {
        // With left equal to right only the first character is used, so the two zeros are never
        // drawn.
        outline_row(r, left, left, set[FRAME_VERTICAL], 0, 0, a);
        outline_row(r, right, right, set[FRAME_VERTICAL], 0, 0, a);
    }
    if (bottom > top)
        outline_row(bottom, left, right, set[FRAME_BOTTOM_LEFT], set[FRAME_HORIZONTAL],
                    set[FRAME_BOTTOM_RIGHT], a);
}

} // namespace mk52
