/*
 * Checks the calculator's display at two levels. The FormatDisplay tests build a PanelState by
 * hand and compare the text that format_display returns, together with the program address it
 * writes back into that state. The Display tests start the whole panel, feed it keys through the
 * main loop and read characters and colours back from the headless screen. They need start()
 * before the first key, and their expected cells are single bytes of the DOS character set, not
 * UTF-8.
 */
#include "panel_test_support.h"

#include "panel/display.h"

#include <cmath>
#include <limits>

namespace mk52::test {
namespace {

// The address 7 is arbitrary but not zero, so that the reset to 0 done by formatting can be seen.
// Both values are set after the states are cleared.
PanelState automatic(double x, DisplaySwitch display_switch) {
    PanelState p;
    calc_clear(p.program_state);
    calc_clear(p.live_state);
    p.live_state.x = x;
    p.live_state.pc = 7;
    p.display_switch = display_switch;
    return p;
}

// Ten significant digits are kept and trailing zeros dropped: 12345678901 rounds to
// 1.234567890E+010 and shows as 1.23456789E+010. Text shorter than ten characters is padded after
// the leading blank, so the comparison covers the blanks too.
TEST(FormatDisplay, DecimalShowsTenDigitsWithAThreeDigitExponent) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {0.0, " 0         "},
        {1.0 / 3.0, " 0.3333333333"},
        {12345678901.0, " 1.23456789E+010"},
        {0.00001, " 1E-005    "},
        {-2.5, " -2.5      "},
        {-1.0e-100, " -1E-100   "},
        {std::numeric_limits<double>::infinity(), " INF       "},
        {-std::numeric_limits<double>::infinity(), " -INF      "},
        {std::numeric_limits<double>::quiet_NaN(), " NAN       "},
    };
    for (const Case& c : cases) {
        PanelState p = automatic(c.x, DisplaySwitch::Decimal);
        EXPECT_STREQ(format_display(p).text, c.text) << c.x;
        EXPECT_EQ(p.live_state.pc, 0); // automatic display resets the scratch pc
    }
}

TEST(FormatDisplay, HexadecimalShowsTheLow32BitsOfTheTruncatedValue) {
    struct Case {
        double x;
        const char* digits;
    };
    const Case cases[] = {
        {255.0, "FF"},
        {255.9, "FF"},
        {-1.0, "FFFFFFFF"},
        {-255.9, "FFFFFF01"},
        {4294967296.0 + 5.0, "5"},
        {0.5, "0"},
        // From 2^63 on the integer part's own low bits, never an
        // out-of-range conversion.
        {9223372036854775808.0, "0"},
        {9223372036854775808.0 + 4096.0 * 1024 * 1024 * 1024, "0"},
        {std::ldexp(1.0, 70) + std::ldexp(1.0, 20), "100000"},
        {-std::ldexp(1.0, 70) - std::ldexp(1.0, 20), "FFF00000"},
        {1e300, "0"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) {
        PanelState p = automatic(c.x, DisplaySwitch::Hex);
        const std::string text = format_display(p).text;
        ASSERT_EQ(text.size(), 20u) << c.x; // " %-20lX" cut to 20 characters
        std::string digits = text.substr(1);
        // The padding is removed so that the table holds digits only; the size check above has
        // already covered the width.
        while (!digits.empty() && digits.back() == ' ')
            digits.pop_back();
        EXPECT_EQ(text[0], ' ');
        EXPECT_EQ(digits, c.digits) << c.x;
    }
}

// The newest code stands first and the address is that of the next cell: at 3 the codes come from
// cells 2, 1 and 0. Near the start the absent codes stay blank. The code in cell 254 makes the
// wrap to 255 visible.
TEST(FormatDisplay, ProgrammingModeShowsTheLastThreeCodesAndWrapsTheAddress) {
    PanelState p;
    calc_clear(p.program_state);
    calc_clear(p.live_state);
    p.live_state.prog_mode = ProgMode::Programming;
    p.program_state.program[0] = 0x12;
    p.program_state.program[1] = 0x34;
    p.program_state.program[2] = 0x8C;
    p.program_state.program[254] = 0xAB;
    struct Case {
        uint16_t pc;
        const char* text;
        uint16_t stored;
    };
    const Case cases[] = {
        {0, "                000", 0},        {1, " 12             001", 1},
        {2, " 34 12          002", 2},        {3, " 8C 34 12       003", 3},
        {256, "                000", 0},      // past the end wraps to 0
        {0xFFFF, " AB 00 00       255", 255}, // -1 wraps to 255
        {0x8000, " AB 00 00       255", 255}, // any negative reading wraps to 255
    };
    for (const Case& c : cases) {
        // Set anew for each case, because format_display stores the wrapped address back into the
        // state.
        p.program_state.pc = c.pc;
        EXPECT_STREQ(format_display(p).text, c.text) << c.pc;
        EXPECT_EQ(p.program_state.pc, c.stored);
    }
}

using Display = PanelTest;

TEST_F(Display, PrefixIndicatorsFrameTheirKeyLegends) {
    start();
    ASSERT_TRUE(keys("F"));
    // The literal is split because F is a hexadecimal digit: written together, \xFEF would be read
    // as one escape.
    EXPECT_EQ(cells(FACE_TOP + 3, FACE_LEFT + 29, 3), "\xFE"
                                                      "F\xFE");
    EXPECT_EQ(host.attribute_at(FACE_TOP + 3, FACE_LEFT + 29), 0x60);
    ASSERT_TRUE(keys("C")); // F, Cx: the prefix goes off, nothing else happens
    EXPECT_EQ(cells(FACE_TOP + 3, FACE_LEFT + 29, 3), " F ");
    EXPECT_EQ(display_trimmed(), " 0");
    ASSERT_TRUE(keys("K"));
    EXPECT_EQ(cells(FACE_TOP + 6, FACE_LEFT + 29, 3), "\xFE"
                                                      "K\xFE");
    EXPECT_EQ(host.attribute_at(FACE_TOP + 6, FACE_LEFT + 31), 0x1F);
    // The F legend is still bare, so the K prefix lights its own frame only.
    EXPECT_EQ(cells(FACE_TOP + 3, FACE_LEFT + 29, 3), " F ");
}

// The block marks the position within a five-cell slot: three-way switches use the left end, the
// middle and the right end, two-way ones just the ends. Two more presses of T and of Y go from 1
// through 2 back to 0, so the block returns to the left.
TEST_F(Display, SwitchesShowTheirPositions) {
    start();
    ASSERT_TRUE(keys("TYUDNO"));
    const std::string middle = "\xC4\xC4\xDB\xC4\xC4", right = "\xC4\xC4\xC4\xC4\xDB";
    EXPECT_EQ(cells(FACE_TOP + 11, FACE_LEFT + 3, 5), middle);  // ППЗУ mode 1
    EXPECT_EQ(cells(FACE_TOP + 11, FACE_LEFT + 11, 5), middle); // angle 1
    EXPECT_EQ(cells(FACE_TOP + 11, FACE_LEFT + 19, 5), right);  // Д/П 2
    EXPECT_EQ(cells(FACE_TOP + 7, FACE_LEFT + 3, 5), right);    // Дес/Шес
    EXPECT_EQ(cells(2 + 2, 53 + 3, 5), right);                  // bank
    EXPECT_EQ(cells(2 + 2, 53 + 13, 5), right);                 // ОТКЛ/ВКЛ
    ASSERT_TRUE(keys("TTYY"));
    EXPECT_EQ(cells(FACE_TOP + 11, FACE_LEFT + 3, 5), "\xDB\xC4\xC4\xC4\xC4");
    EXPECT_EQ(cells(FACE_TOP + 11, FACE_LEFT + 11, 5), "\xDB\xC4\xC4\xC4\xC4");
    EXPECT_EQ(host.attribute_at(FACE_TOP + 11, FACE_LEFT + 3), 0x20);
}

TEST_F(Display, EchoesTheKeyAndTheExecutedCode) {
    start();
    ASSERT_TRUE(keys("KLE"));
    EXPECT_EQ(key_echo(), "L"); // the register key is read without an echo
    EXPECT_EQ(code_echo(), "8C");
    host.type_key(KEY_F3);
    host.type_key(KEY_ESC); // cancels the file-name prompt
    ASSERT_TRUE(loop());
    // 317 is 0x13D, and its low byte 0x3D is the character =. No calculator code ran, so the code
    // echo keeps its last value.
    EXPECT_EQ(key_echo(), "="); // the low byte of 317
    EXPECT_EQ(code_echo(), "8C");
}

TEST_F(Display, HexadecimalDisplayOfTypedNumbers) {
    start();
    ASSERT_TRUE(keys("255D"));
    EXPECT_EQ(display_trimmed(), " FF");
    ASSERT_TRUE(keys("\\")); // /-/
    EXPECT_EQ(display_trimmed(), " FFFFFF01");
    // Switching back shows -255, so the hexadecimal view changed only the text, not the number.
    ASSERT_TRUE(keys("D"));
    EXPECT_EQ(display_trimmed(), " -255");
}

TEST_F(Display, AnOverflowShowsReadableTextInBothModes) {
    start();
    // Each S* squares the number: 9E99 becomes 8.1E199, then about 6.6E399, beyond the largest
    // double of about 1.8E308. The assertion on x makes sure the display is tested with a real
    // infinity.
    ASSERT_TRUE(keys("9E99S*S*"));
    ASSERT_TRUE(std::isinf(p.live_state.x));
    EXPECT_EQ(display_trimmed(), " INF");
    ASSERT_TRUE(keys("D"));
    EXPECT_EQ(display_trimmed(), " INF");
}

} // namespace
} // namespace mk52::test
