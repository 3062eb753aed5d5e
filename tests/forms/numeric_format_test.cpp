// Number texts into buffers and buffers through numeric pictures.
#include "forms/numeric.h"
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mk52 {
namespace {

struct FormatCase {
    const char* buffer;
    const char* picture;
    const char* shown;
    int16_t full;
};

class NumericFormat : public ::testing::TestWithParam<FormatCase> {
  protected:
    void SetUp() override { keyboard_reset(); }
};

TEST_P(NumericFormat, ShowsBufferThroughPicture) {
    const FormatCase& c = GetParam();
    char dest[NUMERIC_DISPLAY_MAX];
    const int16_t full = numeric_format(dest, c.buffer, c.picture);
    EXPECT_EQ(std::string(dest), c.shown) << "buffer '" << c.buffer << "' picture " << c.picture;
    EXPECT_EQ(full, c.full) << "buffer '" << c.buffer << "' picture " << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFormat,
    ::testing::Values(
        // Two currency signs: the second is a digit position, the fill repeats.
        FormatCase{"  1234.50", "$$,###.##", "$1,234.50", 1},
        FormatCase{"     5.00", "$$,###.##", "$$$$$5.00", 0},
        // A single lead fill character stands just before the digits.
        FormatCase{"   5.00", "$###.##", "  $5.00", 0}, FormatCase{"   42", "**###", "***42", 0},
        FormatCase{"   42", "*####", "  *42", 0},
        // Too many digits: the fill character, then stars.
        FormatCase{"  12345", "#,###", " ****", 1}, FormatCase{"12345", "$###", "$***", 1},
        // A leading zero left over loses nothing.
        FormatCase{"0123", "###", "123", 1},
        // Signs: in a digit position, and in front of a separator.
        FormatCase{" -12", "-###", " -12", 0}, FormatCase{"  -123", "#,###", " -123", 0},
        FormatCase{"    5", "#,###", "    5", 0},
        // Fractions padded with zeros; a point only one side has.
        FormatCase{"  3.5", "##.###", " 3.500", 0}, FormatCase{"  7.25", "###", "  7", 0},
        FormatCase{"  12", "###.##", " 12.00", 0}, FormatCase{"0.5", ".##", ".50", 1},
        // A value that did not fit its buffer.
        FormatCase{"******", "###.##", " **.00", 1}));

TEST(NumericFormatLimits, PictureLongerThanTheDisplayIsCut) {
    keyboard_reset();
    const std::string picture(120, '#');
    const std::string buffer(200, '9');
    char dest[NUMERIC_DISPLAY_MAX];
    numeric_format(dest, buffer.c_str(), picture.c_str());
    EXPECT_EQ(std::string(dest).size(), static_cast<std::size_t>(NUMERIC_DISPLAY_MAX - 1));
}

TEST(NumericFormatLimits, AnyBufferThroughAnyPictureKeepsThePicturesLength) {
    keyboard_reset();
    // Every picture and buffer of up to four characters from the characters
    // that mean something to the formatter.
    const std::string pic_chars = "#-$*.,9";
    const std::string buf_chars = " 0123+-.*";
    std::vector<std::string> pictures{""}, buffers{""};
    for (int length = 1; length <= 4; ++length) {
        const std::size_t from = pictures.size();
        for (std::size_t i = 0; i < from; ++i) {
            if (pictures[i].size() != static_cast<std::size_t>(length - 1)) continue;
            for (char c : pic_chars)
                pictures.push_back(pictures[i] + c);
        }
        const std::size_t bfrom = buffers.size();
        for (std::size_t i = 0; i < bfrom; ++i) {
            if (buffers[i].size() != static_cast<std::size_t>(length - 1)) continue;
            for (char c : buf_chars)
                buffers.push_back(buffers[i] + c);
        }
    }
    char dest[NUMERIC_DISPLAY_MAX];
    for (const std::string& picture : pictures) {
        for (std::size_t b = 0; b < buffers.size(); b += 29) {
            const int16_t full = numeric_format(dest, buffers[b].c_str(), picture.c_str());
            ASSERT_EQ(std::string(dest).size(), picture.size()) << buffers[b] << " / " << picture;
            ASSERT_TRUE(full == 0 || full == 1);
        }
    }
}

struct PlaceCase {
    int size;
    const char* text;
    int16_t fraction;
    const char* placed;
};

class NumberPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(NumberPlace, RightAlignsAndCuts) {
    keyboard_reset();
    const PlaceCase& c = GetParam();
    std::string buffer(static_cast<std::size_t>(c.size), ' ');
    number_place(buffer.data(), c.text, c.fraction);
    EXPECT_EQ(buffer, c.placed) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberPlace,
                         ::testing::Values(PlaceCase{6, "42", 0, "    42"},
                                           PlaceCase{9, "1234.500000000", 2, "  1234.50"},
                                           PlaceCase{6, "2.700000000", 0, "     2"},
                                           PlaceCase{6, "-5.5", 1, "  -5.5"},
                                           PlaceCase{5, "12  ", 0, "   12"},
                                           PlaceCase{3, "1234", 0, "***"},
                                           PlaceCase{3, "12.5", 3, "***"}));

} // namespace
} // namespace mk52
