// Numeric fields: setup from the caller's value, showing, and the store-back.
#include "forms/numeric.h"

#include "input/keyboard.h"
#include "window/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mk52 {

namespace {

char point_char() {
    return static_cast<char>(key_bindings().decimal_point);
}

char* blank_text(std::size_t length, char with) {
    char* s = static_cast<char*>(std::malloc(length + 1));
    if (s != nullptr) {
        std::memset(s, with, length);
        s[length] = '\0';
    }
    return s;
}

} // namespace

int16_t numeric_setup(FormField* f) {
    const bool is_int = (f->flags & FIELD_INT) != 0;
    const bool is_double = !is_int && (f->flags & FIELD_DOUBLE) != 0;
    const bool has_picture = f->caller_picture != nullptr && f->caller_picture[0] != '\0';
    if (has_picture) {
        const std::size_t length = std::strlen(f->caller_picture);
        if (length > NUMERIC_DISPLAY_MAX - 1) {
            form_error = FORM_ERR_PICTURE_TOO_LONG;
            return -1;
        }
        f->buffer = blank_text(length, ' ');
        if (f->buffer == nullptr) {
            form_error = FORM_ERR_MEMORY;
            return -1;
        }
        f->picture = f->caller_picture;
    } else {
        // Without a picture only the value's type tells the field's size.
        if (!is_int && !is_double) {
            form_error = FORM_ERR_NO_NUMBER_TYPE;
            return -1;
        }
        const std::size_t length = is_int ? 6 : 20;
        f->buffer = blank_text(length, ' ');
        char* made = blank_text(length, '#');
        if (f->buffer == nullptr || made == nullptr) {
            std::free(made);
            form_error = FORM_ERR_MEMORY;
            return -1;
        }
        f->picture = made;
    }

    const char* pp = std::strchr(f->picture, point_char());
    const int16_t fraction = pp != nullptr ? static_cast<int16_t>(std::strlen(pp + 1)) : 0;
    char text[NUMBER_TEXT_MAX] = "";
    if (is_int && f->value != nullptr) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(*static_cast<int16_t*>(f->value)));
    } else if (is_double && f->value != nullptr) {
        // A value too large for the text comes out cut, and so too long for
        // any buffer: it shows as stars.
        std::snprintf(text, sizeof text, "%.9lf", *static_cast<double*>(f->value));
    }
    if (text[0] != '\0') {
        number_place(f->buffer, text, fraction);
    }
    f->numeric_layout = std::strchr(f->picture, '#') != nullptr ? 1 : 0;
    f->width = 99;
    return 0;
}

int16_t numeric_print(const FormField* f, WindowHandle window, int16_t attr) {
    char shown[NUMERIC_DISPLAY_MAX];
    const int16_t full = numeric_format(shown, f->buffer, f->picture);
    if (window != 0 && win_is_open(window)) {
        win_print_in_attr(window, f->row, f->column, shown, attr);
    } else {
        win_print_attr(f->row, f->column, shown, attr);
    }
    return full;
}

void numeric_field_show(FormField* f, WindowHandle window, int16_t attr) {
    const char point = point_char();
    char* buf = f->buffer;
    const int length = static_cast<int>(std::strlen(buf));
    const char* pp = std::strchr(f->picture, point);
    const int fraction = pp != nullptr ? static_cast<int>(std::strlen(pp + 1)) : 0;

    bool all_blank = true;
    for (int k = 0; k < length; ++k) {
        all_blank = all_blank && buf[k] == ' ';
    }
    if (pp != nullptr && std::strchr(buf, point) == nullptr && all_blank &&
        length - fraction - 1 >= 0) {
        buf[length - fraction - 1] = point;
    }
    // A minus in the buffer stays even in a picture without a sign
    // position: it came from the caller's value, and blanking it would store
    // the value back with the wrong sign.
    if (pp != nullptr) {
        // Only the fraction after the buffer's point: a buffer without one
        // (an int16_t value under a picture with a point) has none, and its
        // integer digits must stay as they are.
        const char* bp = std::strchr(buf, point);
        const int stop = bp != nullptr ? static_cast<int>(bp - buf) : length;
        for (int k = length - 1; k > stop; --k) {
            if (buf[k] == ' ') {
                buf[k] = '0';
            } else if (buf[k] != '0') {
                break;
            }
        }
        if (bp != nullptr && stop > 0 && buf[stop - 1] == ' ') {
            buf[stop - 1] = '0';
        }
    } else if (length > 0 && buf[length - 1] == ' ') {
        buf[length - 1] = '0';
    }
    numeric_print(f, window, attr);
}

void numeric_store_back(const FormField* f) {
    if (f->value == nullptr) {
        return;
    }
    char* end = nullptr;
    if ((f->flags & FIELD_INT) != 0) {
        // strtol instead of "%d" through sscanf: out of range is defined here.
        const long v = std::strtol(f->buffer, &end, 10);
        if (end == f->buffer) {
            return;
        }
        const long clamped = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        *static_cast<int16_t*>(f->value) = static_cast<int16_t>(clamped);
    } else if ((f->flags & FIELD_DOUBLE) != 0) {
        const double v = std::strtod(f->buffer, &end);
        if (end == f->buffer) {
            return;
        }
        *static_cast<double*>(f->value) = v;
    }
}

void numeric_place_choice(FormField* f, const char* choice) {
    if (choice == nullptr) {
        return;
    }
    const char point = point_char();
    char* buf = f->buffer;
    const int length = static_cast<int>(std::strlen(buf));
    char* bp = std::strchr(buf, point);
    const int bi = bp != nullptr ? static_cast<int>(bp - buf) : length;

    const char* cp = std::strchr(choice, point);
    const int ci =
        cp != nullptr ? static_cast<int>(cp - choice) : static_cast<int>(std::strlen(choice));
    if (bp != nullptr) {
        const char* from = cp != nullptr ? cp + 1 : "";
        for (int k = bi + 1; k < length; ++k) {
            buf[k] = *from != '\0' ? *from++ : '0';
        }
    }
    // Integer digits of the choice, right-aligned before the point.
    int end = ci;
    while (end > 0 && choice[end - 1] == ' ') {
        --end;
    }
    int start = end;
    while (start > 0 && choice[start - 1] != ' ') {
        --start;
    }
    int q = bi - 1;
    for (int k = end - 1; k >= start && q >= 0; --k, --q) {
        buf[q] = choice[k];
    }
    for (; q >= 0; --q) {
        buf[q] = ' ';
    }
}

} // namespace mk52
