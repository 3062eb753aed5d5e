/*
 * Checks the text made from a double in two fixed styles, digit text and display, and then the
 * general formatter with its style passed in. One table of values and expected texts serves two
 * tests, first in the locale the process already has and then under locales with other decimal
 * points, so a new row is tried in both. The locale test changes process-wide state and must put
 * it back before it ends.
 */
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace mk52 {
namespace {

struct TextCase {
    double v;
    const char* digit_text; // lower case, point kept, fixed from 0.1
    const char* display;    // upper case, no point, fixed from 1e-4
};

constexpr double INF = std::numeric_limits<double>::infinity();

// Texts carry at most ten significant digits, with trailing zeros dropped: 12345678901 rounds to
// 1.234567890e10 and shows as 1.23456789e+010. Exponents have a sign and three digits.
const TextCase TEXT_CASES[] = {
    {8.1234, "8.1234", "8.1234"},
    {5.0, "5.", "5"},
    {0.5, "0.5", "0.5"},
    {-8.5, "-8.5", "-8.5"},
    {0.0, "0.", "0"},
    {1.0 / 3.0, "0.3333333333", "0.3333333333"},
    {12345000000.0, "1.2345e+010", "1.2345E+010"},
    {12345678901.0, "1.23456789e+010", "1.23456789E+010"},
    {10012004.0, "10012004.", "10012004"},
    {1000000000.0, "1000000000.", "1000000000"},
    {9999999999.0, "9999999999.", "9999999999"},
    {1e10, "1.e+010", "1E+010"},
    {0.05, "5.e-002", "0.05"},
    {0.00001, "1.e-005", "1E-005"},
    {0.0001, "1.e-004", "0.0001"},
    {-0.00015, "-1.5e-004", "-0.00015"},
    // Rounding to ten digits moves the number across a style boundary.
    {9999999999.6, "1.e+010", "1E+010"},
    {0.099999999996, "0.1", "0.1"},
    {1.5e308, "1.5e+308", "1.5E+308"},
    {-1.234567891e-308, "-1.234567891e-308", "-1.234567891E-308"},
    {4.9e-324, "4.940656458e-324", "4.940656458E-324"},
    {INF, "inf", "INF"},
    {-INF, "-inf", "-INF"},
    {std::nan(""), "nan", "NAN"},
};

TEST(NumberText, DigitTextAndDisplayStyles) {
    for (const TextCase& c : TEXT_CASES) {
        char out[NUMBER_TEXT_SIZE];
        int n = format_digit_text(c.v, out);
        EXPECT_EQ(std::string(out), c.digit_text) << c.v;
        EXPECT_EQ(n, static_cast<int>(std::string(c.digit_text).size()));
        format_display_number(c.v, out);
        EXPECT_EQ(std::string(out), c.display) << c.v;
    }
}

// The terminal host sets the user's locale; its decimal point may be a comma
// or, as in ps_AF, a character of two bytes. The texts must not change.
TEST(NumberText, SameTextsInEveryLocale) {
    const char* locales[] = {"ps_AF.UTF-8", "ps_AF.utf8",  "de_DE.UTF-8",
                             "de_DE.utf8",  "ru_RU.UTF-8", "ru_RU.utf8"};
    int tried = 0;
    for (const char* name : locales) {
        // A null return means the locale is not installed and leaves the current one in place.
        // Each locale is listed under two spellings because systems differ in the one they accept.
        if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
        ++tried;
        for (const TextCase& c : TEXT_CASES) {
            char out[NUMBER_TEXT_SIZE];
            format_digit_text(c.v, out);
            // EXPECT lets the loop go on after a mismatch; an ASSERT would return at once and skip
            // the reset of the locale below.
            EXPECT_STREQ(out, c.digit_text) << name << " " << c.v;
            format_display_number(c.v, out);
            EXPECT_STREQ(out, c.display) << name << " " << c.v;
        }
    }
    // This comes before the skip, which returns from the test, so that later tests in the process
    // see a decimal point again.
    std::setlocale(LC_NUMERIC, "C");
    if (tried == 0) GTEST_SKIP() << "none of the locales is installed";
}

TEST(NumberText, GeneralStyleCombinesItsSwitches) {
    char out[NUMBER_TEXT_SIZE];
    // The last member is the lowest decimal exponent still written in fixed form. 0.05 is 5e-2,
    // and -2 lies below -1, so it takes an exponent. Upper case with the point kept is a mix that
    // neither table style uses.
    format_general10(0.05, GeneralStyle{true, true, -1}, out);
    EXPECT_STREQ(out, "5.E-002");
    format_general10(5.0, GeneralStyle{false, false, -4}, out);
    EXPECT_STREQ(out, "5");
    format_general10(0.05, GeneralStyle{false, false, -1}, out);
    EXPECT_STREQ(out, "5e-002");
}

} // namespace
} // namespace mk52
