#include "engine/digit_logic.h"

#include "engine/number_text.h"

namespace mk52 {

int mantissa_digits(double v, char (&buffer)[DIGIT_TEXT_BUFFER]) {
    char text[NUMBER_TEXT_SIZE];
    format_digit_text(v, text);
    const char* p = text;
    if (*p == '-') ++p;
    if (*p != '\0') ++p; // the digit before the point
    int n = 0;
    bool point_seen = false;
    // The longest text is 17 characters, so this never reaches the buffer's end.
    for (; *p != '\0' && n < DIGIT_TEXT_BUFFER - 1; ++p) {
        if (*p == '.' && !point_seen) {
            point_seen = true;
            continue;
        }
        buffer[n++] = *p;
    }
    buffer[n] = '\0';
    return n;
}

double hex_digits_value(const int8_t* cells, int count) {
    double value = 0.0;
    for (int i = 0; i < count; ++i) {
        int k = count - 1 - i;
        uint32_t place = k >= 8 ? 0u : 1u << (4 * k);
        value += static_cast<double>(cells[i]) * static_cast<double>(place);
    }
    return value;
}

void digit_logic(double& x, double y, LogicOp op) {
    char xt[DIGIT_TEXT_BUFFER] = {};
    char yt[DIGIT_TEXT_BUFFER] = {};
    int xn = mantissa_digits(x, xt);
    int yn = mantissa_digits(y, yt);
    int n = xn > yn ? xn : yn;
    int8_t cells[DIGIT_TEXT_BUFFER] = {};
    for (int i = 0; i < n; ++i) {
        // Cells past a text's end stay 0; the others become the character's
        // distance from '0' (a digit 0..9, 'e' 53, '+' -5, '-' -3).
        int a = xt[i] != 0 ? xt[i] - '0' : 0;
        int b = yt[i] != 0 ? yt[i] - '0' : 0;
        switch (op) {
        case LOGIC_OR:
            a |= b;
            break;
        case LOGIC_AND:
            a &= b;
            break;
        case LOGIC_XOR:
            a ^= b;
            break;
        case LOGIC_INVERT:
            a ^= 15;
            break;
        }
        cells[i] = static_cast<int8_t>(a);
    }
    x = hex_digits_value(cells, n);
}

} // namespace mk52
