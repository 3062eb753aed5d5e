// Number texts into numeric buffers, and buffers through pictures into
// display texts.
#include "forms/numeric.h"

#include "input/keyboard.h"

#include <cstring>

namespace mk52 {

namespace {

bool digit_or_sign(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

} // namespace

void number_place(char* buffer, const char* text, int16_t fraction_digits) {
    const std::size_t size = std::strlen(buffer);
    const char point = static_cast<char>(key_bindings().decimal_point);
    char work[NUMBER_TEXT_MAX];
    std::strncpy(work, text != nullptr ? text : "", NUMBER_TEXT_MAX - 1);
    work[NUMBER_TEXT_MAX - 1] = '\0';

    // The text carries the nine places of "%.9lf": cut, never round.
    char* dot = std::strchr(work, point);
    if (dot != nullptr) {
        if (fraction_digits > 0) {
            const std::size_t kept = std::strlen(dot + 1);
            if (kept > static_cast<std::size_t>(fraction_digits)) {
                dot[1 + fraction_digits] = '\0';
            }
        } else {
            *dot = '\0';
        }
    }
    std::size_t length = std::strlen(work);
    while (length > 0 && work[length - 1] == ' ') {
        work[--length] = '\0';
    }
    if (length <= size) {
        std::memset(buffer, ' ', size - length);
        // The buffer keeps its own terminator at [size], which these fill up to.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        std::memcpy(buffer + (size - length), work, length);
    } else {
        std::memset(buffer, '*', size);
    }
}

// NOLINTNEXTLINE(readability-function-size): one pass over picture and buffer with shared cursors
int16_t numeric_format(char* dest, const char* buffer_in, const char* picture_in) {
    const KeyBindings& keys = key_bindings();
    const char point = static_cast<char>(keys.decimal_point);
    const char currency = static_cast<char>(keys.currency_symbol);

    // Working copies cut to the limits, so no text or picture can run past
    // the display buffer.
    char pic[NUMERIC_DISPLAY_MAX];
    char buf[NUMBER_TEXT_MAX];
    std::strncpy(pic, picture_in != nullptr ? picture_in : "", NUMERIC_DISPLAY_MAX - 1);
    pic[NUMERIC_DISPLAY_MAX - 1] = '\0';
    std::strncpy(buf, buffer_in != nullptr ? buffer_in : "", NUMBER_TEXT_MAX - 1);
    buf[NUMBER_TEXT_MAX - 1] = '\0';

    const int pic_length = static_cast<int>(std::strlen(pic));
    const int buf_length = static_cast<int>(std::strlen(buf));
    const char* bp = std::strchr(buf, point);
    const char* pp = std::strchr(pic, point);
    const int i = bp != nullptr ? static_cast<int>(bp - buf) : buf_length;
    const int j = pp != nullptr ? static_cast<int>(pp - pic) : pic_length;

    const char lead = pic[0];
    const bool has_fill = pic_length > 0 && lead != '#' && lead != '-' && lead != point;
    const int lead_pos = has_fill ? 1 : 0;
    const bool fill_repeats = has_fill && pic_length > 1 && pic[1] == lead;
    const char fill = has_fill ? lead : ' ';

    int s = i - 1;
    int d = j - 1;
    while (s >= 0 && d >= lead_pos) {
        const char c = buf[s];
        if (!digit_or_sign(c)) {
            break;
        }
        const char p = pic[d];
        if (p == '#' || p == '-' || p == currency || p == '*') {
            dest[d--] = c;
            --s;
            continue;
        }
        // A literal: a sign standing in front of the digits takes its place,
        // so no separator comes between sign and number.
        if ((c == '+' || c == '-') && (s == 0 || !digit_or_sign(buf[s - 1]))) {
            dest[d--] = c;
            --s;
            break;
        }
        dest[d] = p;
        --d;
    }

    // A value that did not fit its buffer was stored as stars: show it as
    // an overflow too.
    bool stars = buf_length > 0;
    for (int k = 0; k < buf_length && stars; ++k) {
        stars = buf[k] == '*';
    }
    if (stars) {
        s = 0;
        d = -1;
    }

    int16_t full = d < lead_pos ? 1 : 0;
    // Digits left over mean the number does not fit; leading zeros left over
    // lose nothing.
    bool overflow = false;
    if (stars) {
        overflow = true;
    } else if (d < lead_pos) {
        for (int k = s; k >= 0 && digit_or_sign(buf[k]); --k) {
            if (buf[k] != '0') {
                overflow = true;
                break;
            }
        }
    }
    if (overflow) {
        if (j > 0) {
            dest[0] = fill;
        }
        for (int k = 1; k < j; ++k) {
            dest[k] = '*';
        }
    } else {
        for (int k = d; k >= 0; --k) {
            dest[k] = (k == d || fill_repeats) ? fill : ' ';
        }
    }

    if (j < pic_length || i < buf_length) {
        if (j < NUMERIC_DISPLAY_MAX - 1) {
            dest[j] = point;
        }
        int b = i + 1;
        int q = j + 1;
        if (i < buf_length) {
            for (; b < buf_length && q < pic_length; ++b, ++q) {
                dest[q] = buf[b];
            }
        }
        for (; q < pic_length; ++q) {
            dest[q] = '0';
        }
    }
    dest[pic_length] = '\0';
    return full;
}

} // namespace mk52
