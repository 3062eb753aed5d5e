// The numeric editor: calculator-style entry into a numeric field's buffer.
#include "forms/numeric.h"

#include "forms/message.h"
#include "forms/text_edit.h"
#include "input/keyboard.h"
#include "window/output.h"

#include <cstring>

namespace mk52 {

namespace {

struct NumericEdit {
    FormField* f;
    int length; // buffer length
    int bi;     // buffer index of the decimal point, or length
    int k;      // integer positions of the picture
    int16_t full;
};

bool is_digit(int16_t key) {
    return key >= '0' && key <= '9';
}

void refresh(NumericEdit& e) {
    e.full = numeric_print(e.f, e.f->window, e.f->current_attribute);
}

void place_integer_cursor(const NumericEdit& e) {
    win_goto(e.f->row, static_cast<int16_t>(e.f->column + e.k - 1));
}

bool is_decimal(int16_t key) {
    const KeyBindings& kb = key_bindings();
    return key == kb.decimal_point || key == kb.decimal_key;
}

// Digits after the buffer's point, left to right.
int16_t fraction_entry(NumericEdit& e) {
    const KeyBindings& kb = key_bindings();
    FormField* f = e.f;
    char* buf = f->buffer;
    const int fb = e.bi + 1;
    const int last = e.length - 1;
    const bool has_digits = e.bi < e.length && fb <= last;

    int cursor = fb;
    if (has_digits) {
        for (int q = last; q >= fb && buf[q] == ' '; --q) {
            buf[q] = '0';
        }
        int last_nonzero = -1;
        for (int q = fb; q <= last; ++q) {
            if (buf[q] != '0') {
                last_nonzero = q;
            }
        }
        cursor = last_nonzero < 0 ? fb : last_nonzero == last ? last : last_nonzero + 1;
        refresh(e);
    }
    const int16_t cell0 = static_cast<int16_t>(f->column + e.k + 1);
    auto place = [&]() { win_goto(f->row, static_cast<int16_t>(cell0 + (cursor - fb))); };
    place();

    for (;;) {
        const int16_t key = key_read();
        if (key == kb.cursor_up || key == kb.cursor_down || key == kb.page_up ||
            key == kb.page_down || key == kb.escape || key == kb.accept || key == KEY_RETURN ||
            is_decimal(key)) {
            return key;
        }
        // A buffer without a point has no fraction to enter.
        if (!has_digits || !field_may_change(f)) {
            beep();
            continue;
        }
        if (key == kb.backspace) {
            if (cursor == last && buf[cursor] != '0') {
                buf[cursor] = '0';
            } else if (cursor == fb) {
                buf[cursor] = '0';
            } else {
                buf[cursor - 1] = '0';
                --cursor;
            }
        } else if (is_digit(key)) {
            if (cursor < last) {
                buf[cursor++] = static_cast<char>(key);
            } else if (buf[cursor] == '0') {
                buf[cursor] = static_cast<char>(key);
                if ((f->flags & FIELD_AUTO_EXIT) != 0) {
                    refresh(e);
                    return KEY_RETURN;
                }
            }
        } else {
            beep();
            continue;
        }
        refresh(e);
        place();
    }
}

bool integer_blank_or_zero(const char* buf, int end) {
    for (int q = 0; q < end; ++q) {
        if (buf[q] != ' ' && buf[q] != '0') {
            return false;
        }
    }
    return true;
}

void enter_digit(NumericEdit& e, char digit) {
    char* buf = e.f->buffer;
    const int end = e.bi - 1;
    // No integer position before the point (it stands first): nowhere to put
    // a digit.
    if (end < 0) {
        beep();
        return;
    }
    // A lone 0 is replaced even when it fills the integer part: with one
    // integer position that 0 is always "full", and the field would never
    // take a digit.
    if (buf[end] == '0' && integer_blank_or_zero(buf, end)) {
        buf[end] = digit;
        return;
    }
    if (e.full) {
        beep();
        return;
    }
    for (int q = 0; q < end; ++q) {
        buf[q] = buf[q + 1];
    }
    buf[end] = digit;
}

// A sign typed before any digit takes the last integer position, and digits
// typed after it shift it left in front of them. Typed after digits, it goes
// into the blank just before them, so the digits are kept.
bool enter_sign(NumericEdit& e, char sign) {
    char* buf = e.f->buffer;
    const int end = e.bi - 1;
    for (int q = 0; q <= end; ++q) {
        if (buf[q] == '-' || buf[q] == '+') {
            return false;
        }
    }
    if (integer_blank_or_zero(buf, end + 1)) {
        buf[end] = sign;
        return true;
    }
    int first = 0;
    while (first <= end && buf[first] == ' ') {
        ++first;
    }
    if (first == 0) {
        return false; // no room in front of the digits
    }
    buf[first - 1] = sign;
    return true;
}

} // namespace

// NOLINTNEXTLINE(readability-function-size): one key loop, a case per key on shared cursors
int16_t numeric_field_edit(Form* /*form*/, FormField* f) {
    if (f == nullptr || f->magic != FIELD_MAGIC || f->buffer == nullptr || f->picture == nullptr) {
        form_error = FORM_ERR_BAD_FIELD;
        return 0;
    }
    const KeyBindings& kb = key_bindings();
    const char point = static_cast<char>(kb.decimal_point);
    NumericEdit e{};
    e.f = f;
    e.length = static_cast<int>(std::strlen(f->buffer));
    const char* bp = std::strchr(f->buffer, point);
    e.bi = bp != nullptr ? static_cast<int>(bp - f->buffer) : e.length;
    const char* pp = std::strchr(f->picture, point);
    e.k = pp != nullptr ? static_cast<int>(pp - f->picture)
                        : static_cast<int>(std::strlen(f->picture));

    if (e.k == 0) {
        int16_t key = 0;
        do {
            key = fraction_entry(e);
        } while (is_decimal(key));
        return key;
    }

    char shown[NUMERIC_DISPLAY_MAX];
    e.full = numeric_format(shown, f->buffer, f->picture);
    place_integer_cursor(e);
    const bool has_point = pp != nullptr;
    const bool signed_picture = std::strchr(f->picture, '-') != nullptr;
    bool first_key = true;

    for (;;) {
        if (e.full && !has_point && (f->flags & FIELD_AUTO_EXIT) != 0) {
            return KEY_RETURN;
        }
        const int16_t key = key_read();
        if (field_ending_key(key)) {
            return key;
        }
        const bool clear_now = first_key && (f->flags & FIELD_CLEAR_ON_KEY) != 0;
        first_key = false;
        if (!field_may_change(f)) {
            beep();
            continue;
        }
        if (is_decimal(key)) {
            if (!has_point || e.bi >= e.length) {
                beep();
                continue;
            }
            if (clear_now) {
                for (int q = e.bi + 1; q < e.length; ++q) {
                    f->buffer[q] = '0';
                }
                refresh(e);
            }
            const int16_t end = fraction_entry(e);
            if (!is_decimal(end)) {
                return end;
            }
            refresh(e);
            place_integer_cursor(e);
            continue;
        }
        if (e.bi < 1) {
            beep(); // no integer positions in the buffer to enter into
            continue;
        }
        if (key == kb.backspace) {
            for (int q = e.bi - 1; q > 0; --q) {
                f->buffer[q] = f->buffer[q - 1];
            }
            f->buffer[0] = ' ';
            if (f->buffer[e.bi - 1] == ' ') {
                f->buffer[e.bi - 1] = '0';
            }
        } else if (is_digit(key)) {
            if (clear_now) {
                for (int q = 0; q < e.length; ++q) {
                    if (f->buffer[q] != point) {
                        f->buffer[q] = ' ';
                    }
                }
                numeric_field_show(f, f->window, f->current_attribute);
                // Showing a blank buffer gives it a point when the picture
                // has one: the integer part now ends there.
                bp = std::strchr(f->buffer, point);
                e.bi = bp != nullptr ? static_cast<int>(bp - f->buffer) : e.length;
                e.full = numeric_format(shown, f->buffer, f->picture);
                if (key == '0') {
                    place_integer_cursor(e);
                    continue;
                }
            }
            enter_digit(e, static_cast<char>(key));
        } else if ((key == '+' || key == '-') && signed_picture) {
            if (!enter_sign(e, static_cast<char>(key))) {
                beep();
                continue;
            }
        } else {
            beep();
            continue;
        }
        refresh(e);
        place_integer_cursor(e);
    }
}

} // namespace mk52
