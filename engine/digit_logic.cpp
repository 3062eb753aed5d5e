#include "engine/digit_logic.h"

#include "engine/number_text.h"

#include <bit>
#include <cmath>
#include <cstring>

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

namespace {

int text_cells(double v, int8_t (&cells)[DIGIT_TEXT_BUFFER]) {
    char text[DIGIT_TEXT_BUFFER] = {};
    const int n = mantissa_digits(v, text);
    for (int i = 0; i < n; ++i)
        cells[i] = static_cast<int8_t>(text[i] - '0');
    return n;
}

#if defined(__SIZEOF_INT128__)

using U128 = unsigned __int128;

constexpr int MIN_EXACT_EXPONENT = -13; // 1e-13 * 10^22 still fits
constexpr int MAX_EXACT_EXPONENT = 22;

constexpr U128 power_of_ten(int k) {
    U128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

constexpr U128 POWERS_OF_TEN[] = {
    power_of_ten(0),  power_of_ten(1),  power_of_ten(2),  power_of_ten(3),  power_of_ten(4),
    power_of_ten(5),  power_of_ten(6),  power_of_ten(7),  power_of_ten(8),  power_of_ten(9),
    power_of_ten(10), power_of_ten(11), power_of_ten(12), power_of_ten(13), power_of_ten(14),
    power_of_ten(15), power_of_ten(16), power_of_ten(17), power_of_ten(18), power_of_ten(19),
    power_of_ten(20), power_of_ten(21), power_of_ten(22),
};

// m * 2^q * 10^s as floor and remainder over the divisor, for the range of
// decimal exponents above: the numerator stays below 2^127, the divisor
// below 2^97.
struct Scaled {
    U128 quotient;
    U128 remainder;
    U128 divisor;
};

Scaled scale(uint64_t m, int q, int s) {
    U128 num = m;
    U128 den = 1;
    if (q >= 0)
        num <<= q;
    else
        den <<= -q;
    if (s >= 0)
        num *= POWERS_OF_TEN[s];
    else
        den *= POWERS_OF_TEN[-s];
    if (s >= 0) {
        // The divisor is a power of two.
        const int shift = q < 0 ? -q : 0;
        return {num >> shift, num & (den - 1), den};
    }
    return {num / den, num % den, den};
}

// The rounded digits d (10^10 when rounding carried into an eleventh digit)
// and their exponent e, as ten_digits gives them.
[[gnu::always_inline]] inline bool give_digits(uint64_t d, int e, uint64_t& digits, int& exponent) {
    if (d == 10000000000u) {
        d = 1000000000u;
        ++e;
    }
    digits = d;
    exponent = e;
    return true;
}

// ten_digits for the values of the usual size, about 10^-10 to 10^9: the
// scaling is one 64 by 64 bit product and a shift, with the remainder in
// 64 bits, so nothing wider than a word is divided or compared. The digits
// and the rounding are those of the general route below.
[[gnu::always_inline]] inline bool ten_digits_by_shift(uint64_t m, int q, int e, uint64_t& digits,
                                                       int& exponent) {
    const int shift = -q; // 1..63
    const U128 num = U128{m} * static_cast<uint64_t>(POWERS_OF_TEN[9 - e]);
    uint64_t d = static_cast<uint64_t>(num >> shift);
    const uint64_t rem = static_cast<uint64_t>(num) & ((uint64_t{1} << shift) - 1);
    bool up = false;
    if (d >= 10000000000u) {
        // One digit too many: the last one joins the remainder, and the
        // part dropped is (last + rem / 2^shift) / 10 against one half.
        const uint64_t last = d % 10;
        d /= 10;
        ++e;
        up = last > 5 || (last == 5 && (rem != 0 || (d & 1) != 0));
    } else {
        const uint64_t half = uint64_t{1} << (shift - 1);
        up = rem > half || (rem == half && (d & 1) != 0);
    }
    if (up) ++d;
    return give_digits(d, e, digits, exponent);
}

// The ten significant digits of |v| (finite, nonzero, normal) rounded as
// the library's scientific conversion rounds them (to nearest, ties to
// even), and the decimal exponent after rounding. False outside the range.
bool ten_digits_scaled(uint64_t m, int q, int e, uint64_t& digits, int& exponent);

// Inlined, as digit_logic works out both operands' digits at once.
[[gnu::always_inline]] inline bool ten_digits(double v, uint64_t& digits, int& exponent) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits); // the browser build's library has no bit_cast
    bits &= ~(uint64_t{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 0x7FF) return false; // subnormal, or not finite
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int q = biased - 1075; // |v| = m * 2^q, in [2^(q+52), 2^(q+53))
    // floor(k * log10(2)) for the smaller end; the exponent is it or one more.
    int e = ((q + 52) * 78913) >> 18;
    if (e < MIN_EXACT_EXPONENT || e + 1 > MAX_EXACT_EXPONENT) return false;
    if (9 - e >= 0 && 9 - e <= 19 && q < 0 && q >= -63)
        return ten_digits_by_shift(m, q, e, digits, exponent);
    return ten_digits_scaled(m, q, e, digits, exponent);
}

// ten_digits for the other values in range; out of line, as it is rare.
[[gnu::noinline]] bool ten_digits_scaled(uint64_t m, int q, int e, uint64_t& digits,
                                         int& exponent) {
    // Scaled for the smaller exponent, |v| is quotient + remainder / divisor
    // with the quotient in [10^9, 10^11); for the larger one the last digit
    // moves into the remainder.
    Scaled r = scale(m, q, 9 - e);
    if (r.quotient >= POWERS_OF_TEN[10]) {
        const uint64_t last = static_cast<uint64_t>(r.quotient % 10);
        r.quotient /= 10;
        r.remainder += last * r.divisor;
        r.divisor *= 10;
        ++e;
    }
    uint64_t d = static_cast<uint64_t>(r.quotient);
    const U128 twice = r.remainder * 2;
    if (twice > r.divisor || (twice == r.divisor && (d & 1) != 0)) ++d;
    return give_digits(d, e, digits, exponent);
}

#endif

} // namespace

namespace {

// Packed decimal of 0..9999, four digits in sixteen bits.
struct PackedTable {
    uint16_t of[10000];
};

constexpr PackedTable make_packed_table() {
    PackedTable t{};
    for (int i = 0; i < 10000; ++i)
        t.of[i] = static_cast<uint16_t>((i / 1000) << 12 | (i / 100 % 10) << 8 |
                                        (i / 10 % 10) << 4 | (i % 10));
    return t;
}

constexpr PackedTable PACKED = make_packed_table();

// The ten digits of d (below 10^10) as packed decimal, the first digit in
// the top nibble of the forty bits.
[[gnu::always_inline]] inline uint64_t packed_decimal(uint64_t d) {
    return uint64_t{PACKED.of[d / 100000000]} << 32 | uint64_t{PACKED.of[d / 10000 % 10000]} << 16 |
           uint64_t{PACKED.of[d % 10000]};
}

// The same for d below 10^8, in eight digits: 32-bit arithmetic, and one
// look-up for the small logic results.
[[gnu::always_inline]] inline uint32_t packed_decimal_32(uint32_t d) {
    if (d < 10000) return PACKED.of[d];
    return uint32_t{PACKED.of[d / 10000]} << 16 | PACKED.of[d % 10000];
}

// The digit text of a value written fixed-point, as packed decimal aligned
// to the top of the word: its first cell in bits 60..63, its count cells
// below, zeros past them, so that the shorter text is padded to the longer
// one's length as it stands. A count below zero for the other values, whose
// cells include the exponent's letter and sign. Returned by value, so that
// the words stay in registers.
struct DigitWord {
    uint64_t bits;
    int count;
};

constexpr DigitWord NOT_FIXED_POINT{0, -1};

// Out of line: the usual operands take short_digit_word.
[[gnu::noinline]] DigitWord digit_word(double v) {
#if defined(__SIZEOF_INT128__)
    uint64_t d = 0;
    int e = 0;
    if (v == 0.0) return {0, 0}; // "0." less its first character and point
    // Whole numbers below 10^10, the logic results among them, need neither
    // scaling nor rounding: their digits are the number's own, and the text
    // is "ddd." with all of them.
    const double a = std::fabs(v);
    if (a < 1e10) {
        const auto whole = static_cast<uint64_t>(static_cast<int64_t>(a));
        if (static_cast<double>(whole) == a) {
            const uint64_t packed = packed_decimal(whole); // never zero: a >= 1
            const int count = (67 - std::countl_zero(packed)) / 4 - 1;
            // Without the first digit, the others moved to the top.
            // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): count >= 0
            return {count == 0 ? 0 : packed << (64 - 4 * count), count};
        }
    }
    if (!ten_digits(v, d, e) || e < -1 || e >= 10) return NOT_FIXED_POINT;
    const uint64_t packed = packed_decimal(d);          // never zero: d >= 10^9
    const int used = 10 - std::countr_zero(packed) / 4; // without trailing zeros
    if (e == -1) return {packed << 24, used};           // "0.ddd": every digit
    // "ddd.ddd": the integer digits in full, less the first
    const int end = used > e + 1 ? used : e + 1;
    return {packed << 28, end - 1};
#else
    (void)v;
    return NOT_FIXED_POINT;
#endif
}

} // namespace

int digit_cells(double v, int8_t (&cells)[DIGIT_TEXT_BUFFER]) {
    if (v == 0.0) return 0; // "0." less its first character and point
#if defined(__SIZEOF_INT128__)
    uint64_t d = 0;
    int e = 0;
    if (!ten_digits(v, d, e)) return text_cells(v, cells);
    const uint64_t packed = packed_decimal(d);
    int8_t digit[10];
    for (int i = 0; i < 10; ++i)
        digit[i] = static_cast<int8_t>(packed >> (4 * (9 - i)) & 15);
    const int used = 10 - std::countr_zero(packed) / 4; // without the trailing zeros
    // The layout of the digit text (number_text.h), less the sign, the first
    // character and the first point. The digits are copied in full: those
    // past the text's end are the trailing zeros.
    if (e == -1) { // "0.ddd"
        std::memcpy(cells, digit, 10);
        return used;
    }
    std::memcpy(cells, digit + 1, 9);
    if (e >= 0 && e < 10) // "ddd.ddd", the integer digits in full
        return (used > e + 1 ? used : e + 1) - 1;
    // "d.ddde+nnn"
    int n = used - 1;
    const int a = e < 0 ? -e : e;
    cells[n++] = 'e' - '0';
    cells[n++] = static_cast<int8_t>((e < 0 ? '-' : '+') - '0');
    cells[n++] = static_cast<int8_t>(a / 100);
    cells[n++] = static_cast<int8_t>(a / 10 % 10);
    cells[n++] = static_cast<int8_t>(a % 10);
    return n;
#else
    return text_cells(v, cells);
#endif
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

namespace {

int combine(int a, int b, int op) {
    switch (op) {
    case LOGIC_OR:
        return a | b;
    case LOGIC_AND:
        return a & b;
    case LOGIC_XOR:
        return a ^ b;
    case LOGIC_INVERT:
        return a ^ 15;
    }
    return a;
}

} // namespace

namespace {

// The place values as hex_digits_value has them: only the last eight cells
// count. Every term and every partial sum is an integer far below 2^53, so
// the integer sum is the double sum exactly. The cells past each count must
// be zero.
template <int OP> double combined_value(const int8_t* xc, const int8_t* yc, int n) {
    int64_t value = 0;
    for (int k = 0; k < 8 && k < n; ++k) {
        const int i = n - 1 - k;
        value += static_cast<int8_t>(combine(xc[i], yc[i], OP)) * (int64_t{1} << (4 * k));
    }
    return static_cast<double>(value);
}

} // namespace

namespace {

// digit_word, for the usual operands without a call: zero, whole numbers
// below 10^8, and values in [1, 10) with at most eight decimals, as the
// digits are keyed in. For the last the ten digits are round(a * 10^9);
// with t = a * 10^8 in double (off the exact product by at most half an
// ulp, 2^-24 below 10^9) within 0.04 of a whole number i, a * 10^9 is
// within 0.41 of 10 i, so that rounding gives 10 i with no tie to decide:
// the digits after the point are i's last eight. Anything farther from a
// whole number takes the exact route.
[[gnu::always_inline]] inline bool short_digit_word(double v, DigitWord& w) {
    const double a = std::fabs(v);
    if (a < 1e8) {
        // Below 2^31: the signed conversions, which are single instructions
        // where the unsigned ones are not (the page's above all).
        const auto whole = static_cast<uint32_t>(static_cast<int32_t>(a));
        if (static_cast<double>(static_cast<int32_t>(whole)) == a) {
            if (whole < 10) { // "0." or "d.": no cells
                w = {0, 0};
                return true;
            }
            const uint32_t packed = packed_decimal_32(whole);
            const int lead = std::countl_zero(packed) / 4; // at most six: whole >= 10
            // All digits but the first, moved to the top.
            // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): lead <= 6
            w = {uint64_t{packed} << (36 + 4 * lead), 7 - lead};
            return true;
        }
        if (a >= 1.0 && a < 10.0) {
            const double t = a * 1e8;
            // A value this rounds wrongly is half a unit off i, far outside
            // the bound below, so it takes the exact route.
            // NOLINTNEXTLINE(bugprone-incorrect-roundings)
            const auto i = static_cast<uint32_t>(static_cast<int32_t>(t + 0.5));
            const double off =
                t - static_cast<double>(static_cast<int32_t>(i)); // exact: both near 10^8..10^9
            if (off < 0.04 && off > -0.04 && i < 1000000000u) {
                const uint32_t decimals = i % 100000000u;
                if (decimals == 0) {
                    w = {0, 0};
                    return true;
                }
                const uint32_t packed = packed_decimal_32(decimals);
                w = {uint64_t{packed} << 32, 8 - std::countr_zero(packed) / 4};
                return true;
            }
        }
    }
    return false;
}

// Both operands by their cells, one by one: for the values that are not
// written fixed-point. Out of line, so the usual case sets up no buffers.
[[gnu::noinline]] double logic_by_cells(double x, double y, LogicOp op) {
    int8_t xc[DIGIT_TEXT_BUFFER] = {};
    int8_t yc[DIGIT_TEXT_BUFFER] = {};
    const int xn = digit_cells(x, xc);
    const int yn = digit_cells(y, yc);
    const int n = xn > yn ? xn : yn;
    switch (op) {
    case LOGIC_OR:
        return combined_value<LOGIC_OR>(xc, yc, n);
    case LOGIC_AND:
        return combined_value<LOGIC_AND>(xc, yc, n);
    case LOGIC_XOR:
        return combined_value<LOGIC_XOR>(xc, yc, n);
    case LOGIC_INVERT:
        return combined_value<LOGIC_INVERT>(xc, yc, n);
    }
    return combined_value<0>(xc, yc, n); // no operation: X's own digits
}

// The operation on the packed words (the counts not below zero).
[[gnu::always_inline]] inline double combine_words(DigitWord xd, DigitWord yd, LogicOp op) {
    const uint64_t xw = xd.bits, yw = yd.bits;
    const int n = xd.count > yd.count ? xd.count : yd.count;
    if (n == 0) return 0.0;
    uint64_t r = xw; // NOLINT(clang-analyzer-deadcode.DeadStores): for a LogicOp not listed
    switch (op) {
    case LOGIC_OR:
        r = xw | yw;
        break;
    case LOGIC_AND:
        r = xw & yw;
        break;
    case LOGIC_XOR:
        r = xw ^ yw;
        break;
    case LOGIC_INVERT:
        r = xw ^ (~uint64_t{0} << (64 - 4 * n));
        break;
    }
    return static_cast<double>(static_cast<int64_t>((r >> (64 - 4 * n)) & 0xFFFFFFFFu));
}

// digit_logic for operands not both of the usual kind. Called from two
// places, so that the page's build, which inlines any function with a
// single caller, leaves it out of line: its digit words come back through
// memory, and the stack frame for them would be set up at every call of
// digit_logic.
[[gnu::noinline]] double digit_logic_other(double x, double y, LogicOp op) {
    DigitWord xd{};
    DigitWord yd{};
    if (!short_digit_word(x, xd)) xd = digit_word(x);
    if (!short_digit_word(y, yd)) yd = digit_word(y);
    if (xd.count < 0 || yd.count < 0) return logic_by_cells(x, y, op);
    return combine_words(xd, yd, op);
}

} // namespace

double digit_logic(double x, double y, LogicOp op) {
    // Both written fixed-point, the usual case: the cells are digits, and
    // the operation works on all of them at once in their packed form, the
    // words aligned at the top so the shorter text is padded with zero cells
    // to the longer one's length. Only the last eight cells have a place
    // value.
    DigitWord xd{};
    DigitWord yd{};
    if (!short_digit_word(x, xd)) return digit_logic_other(x, y, op);
    if (!short_digit_word(y, yd)) return digit_logic_other(x, y, op);
    return combine_words(xd, yd, op);
}

double digit_logic_text(double x, double y, LogicOp op) {
    char xt[DIGIT_TEXT_BUFFER] = {};
    char yt[DIGIT_TEXT_BUFFER] = {};
    int xn = mantissa_digits(x, xt);
    int yn = mantissa_digits(y, yt);
    int n = xn > yn ? xn : yn;
    int8_t cells[DIGIT_TEXT_BUFFER] = {};
    for (int i = 0; i < n; ++i) {
        // Cells past a text's end stay 0; the others become the character's
        // distance from '0'.
        int a = xt[i] != 0 ? xt[i] - '0' : 0;
        int b = yt[i] != 0 ? yt[i] - '0' : 0;
        cells[i] = static_cast<int8_t>(combine(a, b, op));
    }
    return hex_digits_value(cells, n);
}

} // namespace mk52
