// The texts written in UTF-8 in the source ("…"_cp866) against the bytes
// they stood for when they were written as bytes: what reaches the screen
// must not change by one byte.
#include "panel/display.h"
#include "panel/face.h"
#include "panel/file_dialog.h"
#include "panel/program_files.h"
#include "window/move.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace mk52 {
namespace {

// Holds the panel's text constants and the text its functions build against tables of expected
// bytes, in four tests: titles and prompts, file failure lines, placed legends and labels, and box
// pictures. The expected side is spelled in hex escapes, so it does not pass through the _cp866
// conversion that it checks. The tables that carry positions go through expect_texts, while the
// other tests loop over their own. The tests share no state and can run in any order. A deliberate
// change to a text, a position or the order of a table has to be made here as well.
TEST(FontTexts, DialogTitlesLabelAndPromptsKeepTheirBytes) {
    struct Case {
        const char* what;
        const char* now;
        const char* old;
    };
    // Spaces count like any other byte: the move prompt has two before the \xB3 ahead of <Return>,
    // the resize prompt only one.
    const Case cases[] = {
        {"name label", FILE_NAME_LABEL, "\x88\xAC\xEF\x20\xE4\xA0\xA9\xAB\xA0"},
        {"save title", SAVE_PROGRAM_TITLE,
         "\x87\xA0\xAF\xA8\xE1\xEC\x20\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC"
         "\xEB\x20\xA2\x20\xE4\xA0\xA9\xAB"},
        {"load title", LOAD_PROGRAM_TITLE,
         "\x91\xE7\xA8\xE2\xEB\xA2\xA0\xAD\xA8\xA5\x20\xAF\xE0\xAE\xA3"
         "\xE0\xA0\xAC\xAC\xEB\x20\xA8\xA7\x20\xE4\xA0\xA9\xAB"
         "\xA0"},
        {"move prompt", WIN_MOVE_PROMPT,
         "\xB3 < \x18\x19 > \x8F\xA5\xE0\xA5\xAC\xA5\xE9\xA5\xAD\xA8\xA5 \xAE\xAA\xAD\xA0 \xB3 "
         "<End> "
         "\x88\xA7\xAC\xA5\xAD\xA5\xAD\xA5 \xE0\xA0\xA7\xAC\xA5\xE0\xA0  \xB3 <Return> "
         "\x82\xEB\xE5\xAE\xA4 \xB3"},
        {"resize prompt", WIN_RESIZE_PROMPT,
         "\xB3 < \x18\x19 > \x88\xA7\xAC\xA5\xAD\xA5\xAD\xA8\xA5 \xE0\xA0\xA7\xAC\xA5\xE0\xA0 \xB3 "
         "<End> \x8F\xA5\xE0\xA5\xAC\xA5\xE9\xA5\xAD\xA8\xA5 \xAE\xAA\xAD\xA0 \xB3 <Return> "
         "\x82\xEB\xE5\xAE\xA4 \xB3"},
        {"screen title", FACE_TITLE,
         "\x9D\x8C\x93\x8B\x9F\x92\x8E\x90 "
         "\x8C\x88\x8A\x90\x8E\x8A\x80\x8B\x9C\x8A\x93\x8B\x9F\x92\x8E\x90\x80  \x8C\x8A 52"},
    };
    // One side has to be a std::string, since == on two const char* would compare addresses.
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every text that differs,
    // each by its label.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.now), c.old) << c.what;
}

// NotFound, NoPermission and Failed are tried both ways because their wording depends on the
// direction. The other reasons are tried in one direction only, so this test says nothing of what
// they give in the other.
TEST(FontTexts, FailureLinesKeepTheirBytes) {
    using E = ProgramFileError;
    struct Case {
        E why;
        bool saving;
        // The line without the file name; the loop adds that part where it belongs.
        const char* old;
    };
    const Case cases[] = {
        {E::NoName, true,
         "\x8D\xA5 \xE3\xAA\xA0\xA7\xA0\xAD\xAE \xA8\xAC\xEF \xE4\xA0\xA9\xAB\xA0"},
        {E::PpzuImage, false, "\x9D\xE2\xAE \xE4\xA0\xA9\xAB \x8F\x8F\x87\x93"},
        {E::NotFound, true,
         "\x8D\xA5\xE2 \xE2\xA0\xAA\xAE\xA3\xAE \xAA\xA0\xE2\xA0\xAB\xAE\xA3\xA0"},
        {E::NotFound, false, "\x94\xA0\xA9\xAB \xAD\xA5 \xAD\xA0\xA9\xA4\xA5\xAD"},
        {E::NotProgram, false,
         "\x9D\xE2\xAE \xAD\xA5 \xE4\xA0\xA9\xAB \xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB"},
        {E::TooLong, false,
         "\x94\xA0\xA9\xAB \xE1\xAB\xA8\xE8\xAA\xAE\xAC \xA4\xAB\xA8\xAD\xAD\xEB\xA9"},
        {E::NoPermission, true,
         "\x8D\xA5\xE2 \xAF\xE0\xA0\xA2\xA0 \xAD\xA0 \xA7\xA0\xAF\xA8\xE1\xEC"},
        {E::NoPermission, false,
         "\x8D\xA5\xE2 \xAF\xE0\xA0\xA2\xA0 \xAD\xA0 \xE7\xE2\xA5\xAD\xA8\xA5"},
        {E::NotRegular, true,
         "\x9D\xE2\xAE \xAD\xA5 \xAE\xA1\xEB\xE7\xAD\xEB\xA9 \xE4\xA0\xA9\xAB"},
        {E::NoSpace, true, "\x8D\xA5\xE2 \xAC\xA5\xE1\xE2\xA0 \xAD\xA0 \xA4\xA8\xE1\xAA\xA5"},
        {E::BadName, true,
         "\x8D\xA5\xA4\xAE\xAF\xE3\xE1\xE2\xA8\xAC\xAE\xA5 \xA8\xAC\xEF \xE4\xA0\xA9\xAB\xA0"},
        {E::Failed, true, "\x8E\xE8\xA8\xA1\xAA\xA0 \xA7\xA0\xAF\xA8\xE1\xA8"},
        {E::Failed, false, "\x8E\xE8\xA8\xA1\xAA\xA0 \xE7\xE2\xA5\xAD\xA8\xEF"},
    };
    for (const Case& c : cases) {
        // Every line but the missing name's goes on with the file's name.
        const std::string old = c.why == E::NoName ? c.old : std::string(c.old) + ": X.MKC";
        // For PpzuImage the expected text is its bytes followed by ": X.MKC"; for NoName it is the
        // bytes alone, although a name is passed in that call too. The name is plain ASCII, so it
        // has the same bytes in UTF-8 and CP866. A failure prints the reason as its number in the
        // enum.
        EXPECT_EQ(file_failure_text(c.why, c.saving, "X.MKC"), old)
            << static_cast<int>(c.why) << (c.saving ? " saving" : " loading");
    }
}

struct OldText {
    int16_t row;
    int16_t column;
    const char* bytes;
};

// Taking the table by reference to an array lets N be deduced, so the expected count cannot drift
// from the table; a plain pointer would not compile here. Entries are paired by index, so two
// swapped entries fail even if the same texts stand at the same places.
template <std::size_t N>
void expect_texts(const FaceText* now, int count, const OldText (&old)[N]) {
    // Stops before the loop could index past the end of old. The assertion returns from this
    // function only, so the caller still checks its next table. A negative count becomes a huge
    // size_t and fails here too.
    ASSERT_EQ(static_cast<std::size_t>(count), N);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(now[i].row, old[i].row) << i;
        EXPECT_EQ(now[i].column, old[i].column) << i;
        // The message gives the expected place, which is easier to find in a long table than the
        // index.
        EXPECT_EQ(std::string(now[i].text), old[i].bytes)
            << "row " << old[i].row << ", column " << old[i].column;
    }
}

TEST(FontTexts, FaceLegendsAndLabelsKeepTheirBytes) {
    // A grid of four rows by eight columns, six cells apart: the last column is 29 + 7 * 6 = 71.
    // Each legend is three bytes, padded with spaces where the text is shorter.
    const OldText keys[] = {
        {3, 29, " F "},       {3, 35, "\x98\x83\x10"}, {3, 41, "\x8F\x10x"},  {3, 47, " 7 "},
        {3, 53, " 8 "},       {3, 59, " 9 "},          {3, 65, " - "},        {3, 71, " \xF6 "},
        {6, 29, " K "},       {6, 35, "\x98\x83\x11"}, {6, 41, "x\x10\x8F"},  {6, 47, " 4 "},
        {6, 53, " 5 "},       {6, 59, " 6 "},          {6, 65, " + "},        {6, 71, " * "},
        {9, 29, " \x18\x19"}, {9, 35, "B/O"},          {9, 41, " \x81\x8F"},  {9, 47, " 1 "},
        {9, 53, " 2 "},       {9, 59, " 3 "},          {9, 65, " \x1D "},     {9, 71, " B\x18"},
        {12, 29, " A\x18"},   {12, 35, "C/\x8F"},      {12, 41, " \x8F\x8F"}, {12, 47, " 0 "},
        {12, 53, " . "},      {12, 59, "/-/"},         {12, 65, " B\x8F"},    {12, 71, " Cx"},
    };
    // Some labels touch: "sin" at column 45 fills 45 to 47 and "[x]" starts at 48, so one more
    // letter would run into its neighbour. "x\xF2" and "0" are separate literals because a hex
    // escape swallows every hex digit after it, and \xF20 does not fit a char. Letters such as H
    // or P end an escape by themselves.
    const OldText labels[] = {
        {2, 4, "\x9D\x8B\x85\x8A\x92\x90\x8E\x8D\x88\x8A\x80  \x8C\x8A-52"},
        {2, 35, "x<0"},
        {2, 41, "L0"},
        {2, 45, "sin"},
        {2, 48, "[x]"},
        {2, 52, "cos"},
        {2, 55, "{x}"},
        {2, 58, "tg"},
        {2, 60, "max"},
        {2, 66, "\xFB"},
        {2, 71, "1/x"},
        {5, 35, "x=0"},
        {5, 41, "L1"},
        {5, 45, "asin"},
        {5, 49, "|x|"},
        {5, 52, "acos"},
        {5, 56, "\x87H"},
        {5, 58, "atg"},
        {5, 61, "o\x11'"},
        {5, 65, "PI"},
        {5, 67, "o\x10'"},
        {5, 72, "x\xFD"},
        {6, 75, "f"},
        {8, 35,
         "x\xF2"
         "0"},
        {8, 41, "L2"},
        {8, 47, "e^x"},
        {8, 53, "lg"},
        {8, 56, "ln"},
        {8, 58, "o\x11'\""},
        {8, 63, "x^y"},
        {8, 66, "o\x10'\""},
        {8, 71, "Bx"},
        {8, 73, "C\xE7"},
        {9, 2, "\x84\xA5\xE1 \x98\xA5\xE1"},
        {9, 75, "e"},
        {11, 34, "x!=0"},
        {11, 41, "L3"},
        {11, 45, "10^x"},
        {11, 49, "HO\x8F"},
        {11, 54, "\x12"},
        {11, 55, "^"},
        {11, 58, "ABT"},
        {11, 61, "V"},
        {11, 63, "\x8FP\x83"},
        {11, 66, "(+)"},
        {11, 70, "CF"},
        {11, 72, "\x88HB"},
        {13, 2, "C  \x87 C\x97 P \x83P\x84 \x83  \x84   \x8F"},
        {13, 54, "a"},
        {13, 60, "b"},
        {13, 66, "c"},
        {13, 72, "d"},
    };
    // Row 4 comes before row 0 here; the order must follow BRP_LEGENDS, not the screen.
    const OldText brp[] = {
        {4, 3, "1   2    \x8E\x92\x8A\x8B \x82\x8A\x8B"},
        {0, 8, "\x81\x90\x8F-3"},
    };
    expect_texts(KEY_LEGENDS, KEY_LEGEND_COUNT, keys);
    expect_texts(FUNCTION_LABELS, FUNCTION_LABEL_COUNT, labels);
    expect_texts(BRP_LEGENDS, BRP_LEGEND_COUNT, brp);
}

// The pictures hold the box pieces: the face's rows are built from them.
// (The switches' indicator mark is held in its place by the display test.)
TEST(FontTexts, FaceAndBrpPicturesKeepTheirBytes) {
    // The array takes its size from FACE_ROWS: a surplus row does not compile, but a lacking one
    // leaves a null pointer that the comparison below must not be given.
    const char* const face_rows[FACE_ROWS] = {
        "\xC9\xB5\xFE\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
        "\xBA                         \xBA                                                 \xBA",
        "\xBA                         \xBA                                                 \xBA",
        "\xBA\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
        "\xC4\xC4\xC4\xBF\xBA                                                 \xBA",
        "\xBA\xB3                       \xB3\xBA                                                 "
        "\xBA",
        "\xBA\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
        "\xC4\xC4\xC4\xD9\xBA                                                 \xBA",
        "\xBA \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xDA\xC4\xC4\xC4\xC4\xC4\xBF "
        "\xDA\xC4\xC4\xC4\xC4\xC4\xBF \xBA                                                 \xBA",
        "\xBA \xB3     \xB3 \xB3     \xB3 \xB3     \xB3 \xBA                                       "
        "          \xBA",
        "\xBA \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 "
        "\xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xBA                                                 \xBA",
        "\xBA                         \xBA                                                 \xBA",
        "\xBA \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xDA\xC4\xC4\xC4\xC4\xC4\xBF "
        "\xDA\xC4\xC4\xC4\xC4\xC4\xBF \xBA                                                 \xBA",
        "\xBA \xB3     \xB3 \xB3     \xB3 \xB3     \xB3 \xBA                                       "
        "          \xBA",
        "\xBA \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xD9 "
        "\xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xBA                                                 \xBA",
        "\xBA                         \xBA                                                 \xBA",
        "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    };
    for (int16_t r = 0; r < FACE_ROWS; ++r) {
        // One byte more than the row for the closing zero. The buffer starts uninitialised and
        // std::string reads up to that zero, so face_picture_row has to write it.
        char row[FACE_COLUMNS + 1];
        face_picture_row(r, row);
        EXPECT_EQ(std::string(row), face_rows[r]) << "face row " << r;
    }
    // A row with boxes adds up to 21 bytes: edge, space, box of 7, 3 spaces, box of 7, space,
    // edge.
    const char* const brp_rows[BRP_ROWS] = {
        "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
        "\xBA \xDA\xC4\xC4\xC4\xC4\xC4\xBF   \xDA\xC4\xC4\xC4\xC4\xC4\xBF \xBA",
        "\xBA \xB3     \xB3   \xB3     \xB3 \xBA",
        "\xBA \xC0\xC4\xC4\xC4\xC4\xC4\xD9   \xC0\xC4\xC4\xC4\xC4\xC4\xD9 \xBA",
        "\xBA                   \xBA",
        "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    };
    for (int r = 0; r < BRP_ROWS; ++r)
        EXPECT_EQ(std::string(BRP_PICTURE[r]), brp_rows[r]) << "БРП-3 row " << r;
    // The \xDB stands at cell 2 * i of five: 0, 2, then 4.
    const char* const sliders[] = {"\xDB\xC4\xC4\xC4\xC4", "\xC4\xC4\xDB\xC4\xC4",
                                   "\xC4\xC4\xC4\xC4\xDB"};
    // The 3 is written by hand, so a further picture needs both a new entry above and a higher
    // bound here.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(SLIDER_GLYPHS[i]), sliders[i]) << "switch picture " << i;
}

} // namespace
} // namespace mk52
