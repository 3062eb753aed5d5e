// The pick-list pop-up: placement on the screen and the choosing keys.
#include "forms/pick_list.h"

#include "forms/form.h"
#include "forms/message.h"
#include "input/keyboard.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstdlib>
#include <cstring>

namespace mk52 {

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

// Saturates instead of wrapping, so the narrowing keeps its sign: 40000 becomes 32767.
int16_t clamp16(long v) {
    return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Walks from the header, so 0 gives the header, 1 the first choosable item, and a number past the
// end gives null.
PickItem* item_at(PickItem* header, int number) {
    PickItem* item = header;
    for (int i = 0; i < number && item != nullptr; ++i) {
        item = item->next;
    }
    return item;
}

} // namespace

PickOptions pick_read_options(const char* display) {
    PickOptions o{0, 0, 999, 1, ""};
    if (display == nullptr) {
        return o;
    }
    // As "%d %d %d %d " reads them: numbers until the first thing that is
    // not one. strtol keeps out-of-range numbers defined.
    long values[4] = {0, 0, 999, 1};
    const char* p = display;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // When strtol finds no number it leaves end at p. The loop stops there and the remaining
        // entries keep their defaults: "5 10 Files" gives top 5, left 10, rows 999, initial 1.
        if (end == p) {
            break;
        }
        values[i] = v;
        p = end;
    }
    o.top = clamp16(values[0]);
    o.left = clamp16(values[1]);
    o.rows = clamp16(values[2]);
    o.initial = clamp16(values[3]);
    // The search restarts at the beginning of display rather than at p, so anything between the
    // numbers and the first letter is skipped. The title points into display and is valid only as
    // long as that string is.
    const char* t = display;
    while (*t != '\0' && !is_ascii_letter(*t)) {
        ++t;
    }
    o.title = t;
    return o;
}

PickPlacement pick_place(const PickOptions& options, int16_t items, int16_t longest) {
    PickPlacement pl{};
    // A row count below 1 asks for nothing sensible: show as many as fit.
    const int rows = options.rows >= 1 ? options.rows : 999;
    // The requested row count decides this, not the number of items: a single item with rows 999
    // still gets a framed window.
    pl.one_line = rows == 1;
    // Frame cells on each side; every limit below leaves room for 2 * f of them.
    const int f = pl.one_line ? 0 : 1;
    int w = longest < 1 ? 1 : longest;
    if (w > SCREEN_COLS - 2 * f) {
        w = SCREEN_COLS - 2 * f; // longer texts are cut at the window's edge
    }
    int left = options.left < 0 ? 0 : options.left;
    // Moves the window left rather than narrowing it. Framed, with left 70 and w 20, 92 columns
    // would be needed, so left becomes 58 and right 79.
    if (left + w + 2 * f > SCREEN_COLS) {
        left = SCREEN_COLS - 2 * f - w;
    }
    int v = rows < items ? rows : items;
    if (v < 1) {
        v = 1;
    }
    if (v > SCREEN_ROWS - 2 * f) {
        v = SCREEN_ROWS - 2 * f;
    }
    int top = options.top < 0 ? 0 : options.top;
    if (top + v + 2 * f > SCREEN_ROWS) {
        top = SCREEN_ROWS - 2 * f - v;
    }
    // bottom and right are inclusive. A frame adds two cells, so the last one is top + v + 1;
    // without a frame it is top + v - 1.
    const int e = pl.one_line ? -1 : 1;
    pl.top = static_cast<int16_t>(top);
    pl.left = static_cast<int16_t>(left);
    pl.bottom = static_cast<int16_t>(top + v + e);
    pl.right = static_cast<int16_t>(left + w + e);
    pl.width = static_cast<int16_t>(w);
    pl.visible = static_cast<int16_t>(v);
    return pl;
}

// NOLINTNEXTLINE(readability-function-size): one key loop, a case per key on the list's locals
int16_t pick_list_run(PickItem* header, PickItem** chosen) {
    // Cleared first, so that the early returns below leave the caller with null and not an old
    // pointer.
    if (chosen != nullptr) {
        *chosen = nullptr;
    }
    if (header == nullptr || header->magic != PICK_ITEM_MAGIC) {
        form_error = FORM_ERR_BAD_LIST;
        return PICK_ESCAPE;
    }
    const PickOptions options = pick_read_options(header->display);
    int n = 0;
    // Starting from the title's length makes the window at least as wide as its title.
    std::size_t longest = std::strlen(options.title);
    for (PickItem* item = header->next; item != nullptr; item = item->next) {
        // The list ends at the first item with a wrong magic. The count stops at 32767 because
        // item numbers are returned as int16_t.
        if (item->magic != PICK_ITEM_MAGIC || n == 32767) {
            break;
        }
        ++n;
        const std::size_t length = item->display != nullptr ? std::strlen(item->display) : 0;
        if (length > longest) {
            longest = length;
        }
    }
    if (n == 0) {
        form_error = FORM_ERR_NOT_FOUND;
        return PICK_ESCAPE;
    }
    const PickPlacement pl =
        pick_place(options, static_cast<int16_t>(n), clamp16(static_cast<long>(longest)));
    const int16_t flags = pl.one_line ? WF_POSITION_MARKS : (WF_POSITION_MARKS | WF_FRAMED);
    const WindowHandle h = win_open(pl.top, pl.left, pl.bottom, pl.right,
                                    options.title[0] != '\0' ? options.title : nullptr, flags,
                                    static_cast<int16_t>(n), 0);
    if (h < 0) {
        // Too many items for one window buffer, or no free window.
        form_error = FORM_ERR_MEMORY;
        return PICK_ESCAPE;
    }
    // Item i + 1 goes to buffer row i, for all n items and not just the visible ones. Since i + 1
    // never exceeds n, item_at cannot return null here.
    for (int i = 0; i < n; ++i) {
        const PickItem* item = item_at(header, i + 1);
        if (item->display != nullptr) {
            win_print_in(h, static_cast<int16_t>(i), 0, item->display);
        }
    }
    const Window* w = win_record(h);
    // Rows inside the frame, used as the step of the page keys.
    const int page = w->bottom - w->top + 1 - 2 * win_frame_width(*w);
    // An initial number outside the list is pulled to its nearer end: with 5 items, 0 gives 1 and
    // 12 gives 5.
    int current = options.initial < 1 ? 1 : options.initial > n ? n : options.initial;
    win_show(h);

    const KeyBindings& kb = key_bindings();
    auto paint = [&](int number, int16_t attr) {
        win_set_cursor(h, static_cast<int16_t>(number - 1), 0);
        win_paint_attr(h, attr, pl.width);
    };
    // Only takes the highlight off the old item; the paint at the top of the key loop puts it on
    // the new one.
    auto move_to = [&](int number) {
        paint(current, w->text_attr);
        current = number;
    };

    int16_t result = PICK_ESCAPE;
    for (;;) {
        paint(current, w->select_attr);
        const int16_t key = key_read();
        // The first matching binding wins. With the default bindings Home and End move the
        // highlight, while Up and Down leave the list as the previous and next field keys.
        if (key == kb.list_prev) {
            if (current == 1) {
                // A one-line list wraps round at its ends; a framed one beeps and stays.
                if (pl.one_line) {
                    move_to(n);
                } else {
                    beep();
                }
            } else {
                move_to(current - 1);
            }
        } else if (key == kb.list_next) {
            if (current == n) {
                if (pl.one_line) {
                    move_to(1);
                } else {
                    beep();
                }
            } else {
                move_to(current + 1);
            }
        } else if (key == kb.list_page_down) {
            if (current == n) {
                beep();
            } else {
                // Stops at the last item instead of overshooting: with a page of 10 and 100 items,
                // 95 goes to 100.
                move_to(current + page < n ? current + page : n);
            }
        } else if (key == kb.list_page_up) {
            if (current == 1) {
                beep();
            } else {
                move_to(current - page > 1 ? current - page : 1);
            }
        } else if (key == KEY_RETURN) {
            result = static_cast<int16_t>(current);
            break;
        } else if (key == kb.prev_field) {
            result = PICK_PREV_FIELD;
            break;
        } else if (key == kb.next_field) {
            result = PICK_NEXT_FIELD;
            break;
        } else if (key == kb.escape) {
            result = PICK_ESCAPE;
            break;
        } else if (key == kb.accept) {
            result = PICK_ACCEPT;
            // An ordinary character ends the list and is pushed back for the caller to read again.
            // An extended key with no binding here is ignored without a beep.
            break;
        } else if (!keyboard_state().last_key_extended) {
            key_push(key);
            result = PICK_OTHER_KEY;
            break;
        }
    }
    win_close(h);
    // Set for every ending key, Escape included, so callers must use the result to tell whether a
    // choice was made.
    if (chosen != nullptr) {
        *chosen = item_at(header, current);
    }
    return result;
}

} // namespace mk52
