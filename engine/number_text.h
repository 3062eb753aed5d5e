// Numbers as text with ten significant digits in the general style, the way
// the calculator's own software writes them: fixed-point inside a range of
// magnitudes, otherwise one digit, the point, the remaining digits, the
// exponent letter, its sign and always three exponent digits ("1.2345e+010").
// Trailing zeros of the fraction are dropped; the point itself may be kept.
// The C library's %g is not used: its exponent has two digits.
//
// NaN and the infinities come out as "NAN", "INF" and "-INF" (lower case in
// the lower-case style), so nothing shows garbage for them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mk52 {

// Room for the longest text ("-1.234567891e-308" is 17 characters) and its
// terminating zero.
constexpr std::size_t NUMBER_TEXT_SIZE = 24;

struct GeneralStyle {
    bool upper_case;        // 'E', "INF" instead of 'e', "inf"
    bool keep_point;        // "5." instead of "5", "5.e-002" instead of "5e-002"
    int min_fixed_exponent; // smallest decimal exponent still written fixed-point
};

// The engine's digit text (digit logic, the ППЗУ address): lower case, point
// kept, fixed-point for 0.1 <= |v| < 1e10 after rounding to ten digits:
// "8.1234", "5.", "0.5", "1.2345e+010", "5.e-002", "10012004.".
constexpr GeneralStyle DIGIT_TEXT_STYLE{false, true, -1};

// The display's decimal number: upper case, no trailing point, fixed-point
// for 1e-4 <= |v| < 1e10: "0.3333333333", "1.23456789E+010", "1E-005", "-2.5".
constexpr GeneralStyle DISPLAY_STYLE{true, false, -4};

// Writes v into out (always zero-terminated) and returns the text's length.
int format_general10(double v, const GeneralStyle& style, char (&out)[NUMBER_TEXT_SIZE]);

// The two styles by name.
int format_digit_text(double v, char (&out)[NUMBER_TEXT_SIZE]);
int format_display_number(double v, char (&out)[NUMBER_TEXT_SIZE]);

// The hexadecimal display's value: the low 32 bits of X truncated toward
// zero (two's complement for negatives).
uint32_t display_hex_value(double x);

} // namespace mk52
