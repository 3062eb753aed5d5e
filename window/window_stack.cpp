#include "window/internal.h"
#include "window/output.h"
#include "window/video.h"
#include "window/windows.h"

namespace mk52 {

namespace {

void remove_from_list(WindowHandle handle) {
    WindowTable& t = win_own_table();
    int16_t p = win_stack_position(handle);
    if (p == 0) return;
    for (int16_t i = p; i < t.stack_count; ++i)
        t.stacking_list[i] = t.stacking_list[i + 1];
    t.stacking_list[t.stack_count] = 0;
    --t.stack_count;
}

void copy_cursor_to_screen(const Window& w) {
    OutputState& o = win_output();
    o.screen_row = w.cursor_row;
    o.screen_col = w.cursor_col;
}

} // namespace

int16_t win_show(WindowHandle handle) {
    if (!win_is_open(handle)) return -1;
    WindowTable& t = win_own_table();
    Window& w = t.windows[handle];
    if ((w.flags & WF_VISIBLE) != 0) return 0;
    w.flags |= WF_VISIBLE;
    if (win_stack_position(handle) != 0) {
        // Shown before: it comes back at its old place, under later windows.
        win_recompose_all();
    } else {
        if ((w.flags & WF_FRAMED) != 0) win_draw_frame(handle, -1);
        win_compose(handle);
        ++t.stack_count;
        win_raise(handle);
    }
    win_open_effect(handle);
    win_sync(t.active_window);
    return 0;
}

int16_t win_hide(WindowHandle handle) {
    if (!win_is_open(handle)) return -1;
    WindowTable& t = win_own_table();
    Window& w = t.windows[handle];
    if ((w.flags & WF_VISIBLE) == 0) return 0;
    w.flags &= static_cast<int16_t>(~WF_VISIBLE);
    win_uncover(handle);
    win_recompose_all();
    if (t.active_window == handle) vid_set_cursor(25, 81);
    win_close_effect(handle);
    return 0;
}

int16_t win_select(WindowHandle handle) {
    if (!win_is_open(handle)) return -1;
    WindowTable& t = win_own_table();
    Window& w = t.windows[handle];
    WindowHandle previous = t.active_window;
    int16_t position = win_stack_position(handle);
    bool on_top = position != 0 && position == t.stack_count;
    // An active window that is not on top is redrawn too: raising it in the
    // list alone would let its output appear through the windows above it.
    if ((w.flags & WF_VISIBLE) != 0 && (handle != previous || !on_top)) {
        win_uncover(handle);
        win_recompose_except(handle);
        if ((w.flags & WF_FRAMED) != 0) win_draw_frame(handle, -1);
        win_compose(handle);
        win_raise(handle); // a shown window is always listed: this only moves it
        win_flush(handle);
        t.active_window = handle;
        win_sync(handle);
    } else {
        t.active_window = handle;
        if (position != 0) win_raise(handle);
    }
    copy_cursor_to_screen(w);
    return previous;
}

int16_t win_close(WindowHandle handle) {
    if (!win_is_open(handle)) return -1;
    WindowTable& t = win_own_table();
    Window& w = t.windows[handle];
    w.flags &= static_cast<int16_t>(~WF_OPEN);
    bool listed = win_stack_position(handle) != 0;
    if ((w.flags & WF_VISIBLE) != 0 && listed) {
        win_uncover(handle);
        if (t.stack_count > 1) win_recompose_except(handle);
        remove_from_list(handle);
        win_close_effect(handle);
    } else {
        remove_from_list(handle);
    }
    // When it was the only listed window, nothing more is done. Otherwise,
    // also for a closed window that was hidden or never shown: the active
    // handle must not be left pointing at a free slot while others remain.
    if (t.stack_count > 0) {
        if (t.active_window == handle)
            win_select(t.stacking_list[t.stack_count]);
        else
            win_sync(t.active_window);
    }
    --t.open_count;
    win_free_slot(handle);
    return 0;
}

void win_shutdown(int16_t close_all) {
    WindowTable& t = win_own_table();
    if (close_all == 1) {
        int16_t list[MAX_WINDOWS + 1] = {};
        int16_t count = t.stack_count;
        for (int16_t p = 1; p <= count; ++p)
            list[p] = t.stacking_list[p];
        for (int16_t p = count; p >= 1; --p)
            win_close(list[p]);
    }
    if (t.open_count == 0) {
        const OutputState& o = output_state();
        vid_set_cursor(o.screen_row, o.screen_col);
    } else {
        win_sync(t.active_window);
    }
    vid_set_cursor(23, 0);
}

} // namespace mk52
