/*
 * Shows a window opening or closing in steps, as the WF_EFFECT bits of its flags choose. The
 * flushes only copy screen_image to the display, so it must already hold the final picture: the
 * window composed before win_open_effect, what lies beneath it before win_close_effect. Explode
 * and implode copy rings of cells; the corner effect draws outlines straight on the display and
 * ends with a flush that covers them.
 */
#include "window/windows.h"

#include "platform/dos.h"

namespace mk52 {

namespace {

// More steps mean a shorter pause for each; a result below 2 makes effect_pause return at once.
int16_t pause_units(int16_t n) {
    return static_cast<int16_t>(EFFECT_PAUSE_BASE - EFFECT_PAUSE_STEP * n);
}

int16_t min16(int16_t a, int16_t b) {
    return a < b ? a : b;
}

// The border of a rectangle and its second and second-to-last columns: one
// ring of the explode and implode effects.
void flush_ring(int16_t t, int16_t l, int16_t b, int16_t r) {
    // Rings move two columns a step but one row, so each takes two columns on either side; with
    // one, every second column would be missed.
    win_flush_border(t, l, b, r);
    win_flush_border(t, static_cast<int16_t>(l + 1), b, static_cast<int16_t>(l + 1));
    win_flush_border(t, static_cast<int16_t>(r - 1), b, static_cast<int16_t>(r - 1));
}

// Steps of the corner effect; half of them are the rings of explode and
// implode.
int16_t corner_steps(const Window& w) {
    int16_t H = static_cast<int16_t>(w.bottom - w.top + 1),
            W = static_cast<int16_t>(w.right - w.left + 1);
    // A step is one row and two columns: a window of 10 rows by 40 columns gives min(20, 10) = 10
    // steps, or 5 rings.
    return min16(static_cast<int16_t>(W / 2), H);
}

void explode(const Window& w) {
    int16_t t = w.top, l = w.left, b = w.bottom, r = w.right;
    if (b <= t || r <= l) {
        win_flush_border(t, l, b, r);
        return;
    }
    int16_t n = static_cast<int16_t>(corner_steps(w) / 2);
    int16_t p = pause_units(n);
    // A small window gets a larger count, but p keeps the value from the old one. With 3 rows by
    // 20 columns n goes from 1 to 3; rings 3 and 2 have top below bottom, so win_flush_border
    // refuses them and only their pauses remain.
    if (n < 2) n = min16(static_cast<int16_t>(r - l + 1), static_cast<int16_t>(b - t + 1));
    for (int16_t k = n; k >= 1; --k) {
        flush_ring(static_cast<int16_t>(t + k), static_cast<int16_t>(l + 2 * k),
                   static_cast<int16_t>(b - k), static_cast<int16_t>(r - 2 * k));
        effect_pause(p);
    }
    // The outermost ring. Its inner columns need only the rows between top and bottom, which are
    // already written in full.
    win_flush_border(t, l, b, r);
    win_flush_border(static_cast<int16_t>(t + 1), static_cast<int16_t>(l + 1),
                     static_cast<int16_t>(b - 1), static_cast<int16_t>(l + 1));
    win_flush_border(static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 1),
                     static_cast<int16_t>(b - 1), static_cast<int16_t>(r - 1));
}

void implode(const Window& w) {
    int16_t t = w.top, l = w.left, b = w.bottom, r = w.right;
    if (b <= t || r <= l) {
        win_flush_border(t, l, b, r);
        return;
    }
    int16_t n = static_cast<int16_t>(corner_steps(w) / 2);
    int16_t p = pause_units(n);
    // Goes from the edge inwards, the reverse of explode, so the middle of the window disappears
    // last.
    flush_ring(t, l, b, r);
    for (int16_t k = 0; k < n; ++k) {
        l = static_cast<int16_t>(l + 2);
        r = static_cast<int16_t>(r - 2);
        effect_pause(p);
        b = static_cast<int16_t>(b - 1);
        t = static_cast<int16_t>(t + 1);
        flush_ring(t, l, b, r);
    }
}

} // namespace

void effect_pause(int16_t units) {
    // Also stops negative units, which the unsigned conversion below would turn into a huge wait.
    if (units < 2) return;
    uint32_t ms = static_cast<uint32_t>(units) * EFFECT_PAUSE_UNIT_US / 1000;
    if (ms == 0) return;
    // The host shows the step before it waits.
    dos_sleep_until(dos_clock_ms() + ms);
}

void win_open_effect(WindowHandle handle) {
    const Window* w = win_record(handle);
    if (w == nullptr) return;
    switch (w->flags & WF_EFFECT) {
    case WF_EFFECT_CORNER: {
        int16_t n = corner_steps(*w);
        int16_t p = pause_units(n);
        // The top left corner stays and the outline grows from it. As k stays below corner_steps,
        // each outline lies inside the window and the final flush removes them all.
        for (int16_t k = 1; k < n; ++k) {
            win_draw_outline(w->top, w->left, static_cast<int16_t>(w->top + k),
                             static_cast<int16_t>(w->left + 2 * k), w->frame_attr);
            effect_pause(p);
        }
        win_flush(handle);
        break;
    }
    case WF_EFFECT_EXPLODE:
        explode(*w);
        break;
    default:
        win_flush(handle);
        break;
    }
}

void win_close_effect(WindowHandle handle) {
    const Window* w = win_record(handle);
    if (w == nullptr) return;
    switch (w->flags & WF_EFFECT) {
    case WF_EFFECT_CORNER: {
        int16_t n = corner_steps(*w);
        int16_t p = pause_units(n);
        // The outline shrinks towards the top left corner, by one row and two columns a step.
        for (int16_t k = 1; k < n; ++k) {
            win_draw_outline(w->top, w->left, static_cast<int16_t>(w->bottom - k),
                             static_cast<int16_t>(w->right - 2 * k), w->frame_attr);
            effect_pause(p);
        }
        win_flush_bottom_up(handle);
        break;
    }
    case WF_EFFECT_EXPLODE:
        implode(*w);
        break;
    default:
        win_flush_bottom_up(handle);
        break;
    }
}

} // namespace mk52
