#include "engine/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mk52 {

namespace {

struct TextOut {
    char* p;
    int n;
    void put(char c) { p[n++] = c; }
    void put(const char* s) {
        while (*s != '\0')
            put(*s++);
    }
};

} // namespace

int format_general10(double v, const GeneralStyle& style, char (&out)[NUMBER_TEXT_SIZE]) {
    TextOut o{out, 0};
    if (std::isnan(v)) {
        o.put(style.upper_case ? "NAN" : "nan");
        out[o.n] = '\0';
        return o.n;
    }
    if (std::signbit(v)) o.put('-');
    if (std::isinf(v)) {
        o.put(style.upper_case ? "INF" : "inf");
        out[o.n] = '\0';
        return o.n;
    }

    // Ten significant digits rounded by the C++ library, which rounds the
    // exact binary value correctly and, unlike printf, ignores the locale: the
    // terminal host sets the user's locale, whose decimal point may be another
    // character or even several bytes. The layout is ours.
    char sci[32];
#if defined(__cpp_lib_to_chars)
    std::to_chars_result done =
        std::to_chars(sci, sci + sizeof sci - 1, std::fabs(v), std::chars_format::scientific, 9);
    *done.ptr = '\0';
#else
    // A C++ library without floating-point to_chars (the browser build's):
    // printf gives the same digits there, as that build never leaves the "C"
    // locale.
    std::snprintf(sci, sizeof sci, "%.9e", std::fabs(v));
#endif
    char digits[10];
    digits[0] = sci[0];
    std::memcpy(digits + 1, sci + 2, 9);
    // After "d.ddddddddde": printf's own sign and digits, nothing to refuse.
    int exponent = std::atoi(sci + 12); // NOLINT(cert-err34-c)

    // Significant digits without the trailing zeros (at least one).
    int used = 10;
    while (used > 1 && digits[used - 1] == '0')
        --used;

    if (exponent >= style.min_fixed_exponent && exponent < 10) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                o.put(i < used ? digits[i] : '0');
            if (used > exponent + 1 || style.keep_point) o.put('.');
            for (int i = exponent + 1; i < used; ++i)
                o.put(digits[i]);
        } else {
            o.put("0.");
            for (int i = -1; i > exponent; --i)
                o.put('0');
            for (int i = 0; i < used; ++i)
                o.put(digits[i]);
        }
    } else {
        o.put(digits[0]);
        if (used > 1 || style.keep_point) o.put('.');
        for (int i = 1; i < used; ++i)
            o.put(digits[i]);
        o.put(style.upper_case ? 'E' : 'e');
        o.put(exponent < 0 ? '-' : '+');
        int e = std::abs(exponent);
        o.put(static_cast<char>('0' + e / 100));
        o.put(static_cast<char>('0' + e / 10 % 10));
        o.put(static_cast<char>('0' + e % 10));
    }
    out[o.n] = '\0';
    return o.n;
}

int format_digit_text(double v, char (&out)[NUMBER_TEXT_SIZE]) {
    return format_general10(v, DIGIT_TEXT_STYLE, out);
}

int format_display_number(double v, char (&out)[NUMBER_TEXT_SIZE]) {
    return format_general10(v, DISPLAY_STYLE, out);
}

uint32_t display_hex_value(double x) {
    // Beyond the 64-bit range the integer part is still exact in a double, so
    // its low 32 bits are taken the same way as for smaller values instead of
    // converting out of range: 2^63 + 2^40 + 5 shows 5, anything of 2^84 or
    // more shows 0. fmod is exact.
    const double two32 = 4294967296.0;
    double low = std::fmod(std::trunc(x), two32);
    if (low < 0) low += two32;
    return static_cast<uint32_t>(low);
}

} // namespace mk52
