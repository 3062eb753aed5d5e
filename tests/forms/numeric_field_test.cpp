// Numeric fields: setup from the caller's value, entry, and the store-back.
#include "forms/form.h"
#include "forms/form_run.h"
#include "forms/numeric.h"

#include "forms_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace mk52 {
namespace {

// One row of the setup table. The value is held as a double for both number types, and the flags
// decide how it is handed over. The buffer is the plain text the field edits, and shown is that
// text after the picture has formatted it. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct SetupCase {
    const char* name;
    int16_t flags;
    const char* picture;
    double value;
    const char* buffer;
    const char* shown;
};

class NumericSetup : public FormsTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(NumericSetup, BufferAndDisplayFromTheValue) {
    const SetupCase& c = GetParam();
    // The conversion is skipped for double fields because the table holds 1e300, and converting a
    // double that does not fit int16_t is undefined.
    int16_t as_int = (c.flags & FIELD_INT) != 0 ? static_cast<int16_t>(c.value) : 0;
    double as_double = c.value;
    // field_add takes an untyped pointer, so the flag is its sole clue to what lies behind it.
    // Pointing FIELD_INT at a double, or the reverse, would read and store the wrong bytes.
    void* value = (c.flags & FIELD_INT) != 0 ? static_cast<void*>(&as_int) : &as_double;
    ASSERT_EQ(field_add(nullptr, -1, 2, 5, value, c.picture, nullptr, nullptr, nullptr, -1, -1, -1,
                        c.flags, nullptr, nullptr, nullptr),
              0);
    const FormField* f = forms_state().current_form->first_field;
    // Buffer and screen are compared separately because they differ wherever the picture adds
    // something, such as a currency sign, a comma or a fraction.
    EXPECT_EQ(std::string(f->buffer), c.buffer);
    EXPECT_EQ(f->numeric_layout, 1);
    EXPECT_EQ(f->width, 99);
    const std::string shown = c.shown;
    EXPECT_EQ(screen_at(2, 5, static_cast<int>(shown.size())), shown);
}

// For 1234.5 in "$$,###.##" the buffer holds "  1234.50", and the sign and comma appear on the
// screen alone. An integer in "###.##" gets a buffer without a point, "    12", while the display
// adds the zeros: " 12.00". Without a picture, 2.7 shows as 2. A value too large for its buffer
// fills it with asterisks instead of overrunning it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericSetup,
    ::testing::Values(
        SetupCase{"IntWithoutPicture", FIELD_INT, nullptr, 42, "    42", "    42"},
        SetupCase{"NegativeIntKeepsItsSign", FIELD_INT, nullptr, -7, "    -7", "    -7"},
        SetupCase{"DoubleWithoutPictureShowsItsIntegerPart", FIELD_DOUBLE, nullptr, 2.7,
                  "                   2", "                   2"},
        SetupCase{"CurrencyPicture", FIELD_DOUBLE, "$$,###.##", 1234.5, "  1234.50", "$1,234.50"},
        SetupCase{"IntInAFractionPicture", FIELD_INT, "###.##", 12, "    12", " 12.00"},
        SetupCase{"IntZeroInAFractionPicture", FIELD_INT, "###.##", 0, "     0", "  0.00"},
        SetupCase{"ZeroDouble", FIELD_DOUBLE, "###.##", 0, "  0.00", "  0.00"},
        SetupCase{"TooLargeForTheBuffer", FIELD_DOUBLE, "###.##", 1e300, "******", " **.00"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

// Two setups fail for different reasons: flags of 0 name neither int nor double, and the picture
// is too long for the display text.
TEST_F(FormsTest, NumericSetupRefusesWhatItCannotSize) {
    int16_t v = 0;
    EXPECT_EQ(field_add(nullptr, -1, 0, 0, &v, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0,
                        nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(form_error, FORM_ERR_NO_NUMBER_TYPE);
    // A picture of exactly NUMERIC_DISPLAY_MAX characters is already refused, so the longest
    // accepted one is shorter than the constant.
    const std::string long_picture(NUMERIC_DISPLAY_MAX, '#');
    EXPECT_EQ(field_add(nullptr, -1, 0, 0, &v, long_picture.c_str(), nullptr, nullptr, nullptr, -1,
                        -1, -1, FIELD_INT, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(form_error, FORM_ERR_PICTURE_TOO_LONG);
    // The refused fields stay appended and are freed with the form.
    EXPECT_EQ(form_free_fields(forms_state().current_form), 0);
}

// One row of the entry table. The keys are typed into a field that starts at value, and stored is
// what the caller's variable must hold afterwards. It is a double for both types and is converted
// for integer fields. The result is the key the run returns, and bells counts the refused keys.
struct EntryCase {
    const char* name;
    int16_t flags;
    const char* picture;
    double value;
    std::vector<int> keys;
    const char* shown; // the field at rest after the run
    double stored;
    int16_t result;
    int bells;
};

class NumericEntry : public FormsTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(NumericEntry, KeysIntoTheValue) {
    const EntryCase& c = GetParam();
    int16_t as_int = (c.flags & FIELD_INT) != 0 ? static_cast<int16_t>(c.value) : 0;
    double as_double = c.value;
    const bool is_int = (c.flags & FIELD_INT) != 0;
    void* value = is_int ? static_cast<void*>(&as_int) : &as_double;
    ASSERT_EQ(field_add(nullptr, -1, 3, 10, value, c.picture, nullptr, nullptr, nullptr, -1, -1, -1,
                        c.flags, nullptr, nullptr, nullptr),
              0);
    // The whole script is queued before the run starts, since form_run_current does not return
    // until the field is left.
    for (int k : c.keys)
        host().type_key(k);
    EXPECT_EQ(form_run_current(), c.result);
    const std::string shown = c.shown;
    // The run has already freed the field, so its final look can be read from the screen but no
    // longer from its buffer.
    EXPECT_EQ(screen_at(3, 10, static_cast<int>(shown.size())), shown);
    if (is_int) {
        EXPECT_EQ(as_int, static_cast<int16_t>(c.stored));
    } else {
        EXPECT_DOUBLE_EQ(as_double, c.stored);
    }
    EXPECT_EQ(host().bells(), c.bells);
    // A leftover key would mean the run ended too early. This matters for the auto-exit rows,
    // whose last key is a digit and which still return 13 as if Return had been pressed.
    EXPECT_TRUE(host().script_empty());
}

// Being constants lets rows write INT | FIELD_CLEAR_ON_KEY. The result of | is an int, and a
// braced initializer accepts it for an int16_t member just because its value is known at compile
// time and fits.
constexpr int16_t INT = FIELD_INT;
constexpr int16_t DBL = FIELD_DOUBLE;

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericEntry,
    ::testing::Values(
        EntryCase{"DigitsEnterAtTheRightBackspaceDrops",
                  INT,
                  "####",
                  0,
                  {'1', '2', '3', KEY_BACKSPACE, KEY_RETURN},
                  "  12",
                  12,
                  13,
                  0},
        EntryCase{"FullIntegerPartBeeps",
                  INT,
                  "####",
                  0,
                  {'1', '2', '3', '4', '5', KEY_RETURN},
                  "1234",
                  1234,
                  13,
                  1},
        EntryCase{"BackspaceToZero",
                  INT,
                  "####",
                  7,
                  {KEY_BACKSPACE, KEY_BACKSPACE, KEY_RETURN},
                  "   0",
                  0,
                  13,
                  0},
        EntryCase{"FractionEntry",
                  DBL,
                  "###.##",
                  0,
                  {'5', '.', '2', '5', KEY_RETURN},
                  "  5.25",
                  5.25,
                  13,
                  0},
        EntryCase{"PointKeyGoesBackToTheIntegerPart",
                  DBL,
                  "###.##",
                  0,
                  {'.', '7', '.', '3', KEY_RETURN},
                  "  3.70",
                  3.7,
                  13,
                  0},
        EntryCase{
            "DelIsThePointKey", DBL, "###.##", 0, {KEY_DEL, '4', KEY_RETURN}, "  0.40", 0.4, 13, 0},
        EntryCase{"FractionBackspace",
                  DBL,
                  "#.##",
                  1.25,
                  {'.', KEY_BACKSPACE, KEY_BACKSPACE, '9', KEY_RETURN},
                  "1.90",
                  1.9,
                  13,
                  0},
        EntryCase{"FractionLastDigitOnlyOverZero",
                  DBL,
                  "#.##",
                  0.0,
                  {'.', '1', '2', '3', KEY_RETURN},
                  "0.12",
                  0.12,
                  13,
                  0},
        EntryCase{"ClearOnKey",
                  INT | FIELD_CLEAR_ON_KEY,
                  "####",
                  77,
                  {'4', '2', KEY_RETURN},
                  "  42",
                  42,
                  13,
                  0},
        EntryCase{"ClearOnKeyWithZero",
                  INT | FIELD_CLEAR_ON_KEY,
                  "####",
                  77,
                  {'0', KEY_RETURN},
                  "   0",
                  0,
                  13,
                  0},
        EntryCase{"IntZeroInAFractionPictureTakesDigits",
                  INT,
                  "###.##",
                  0,
                  {'5', KEY_RETURN},
                  "  5.00",
                  5,
                  13,
                  0},
        EntryCase{"ClearOnKeyIntInAFractionPicture",
                  INT | FIELD_CLEAR_ON_KEY,
                  "###.##",
                  12,
                  {'5', KEY_RETURN},
                  "  5.00",
                  5,
                  13,
                  0},
        EntryCase{"ClearOnKeyPointZeroesTheFraction",
                  DBL | FIELD_CLEAR_ON_KEY,
                  "##.##",
                  3.75,
                  {'.', '5', KEY_RETURN},
                  " 3.50",
                  3.5,
                  13,
                  0},
        EntryCase{"OneIntegerPositionTakesADigitOverItsZero",
                  INT,
                  "#",
                  0,
                  {'7', '8', KEY_RETURN},
                  "7",
                  7,
                  13,
                  1},
        EntryCase{"OneIntegerPositionAfterBackspace",
                  DBL,
                  "#.##",
                  3.5,
                  {'7', KEY_BACKSPACE, '7', KEY_RETURN},
                  "7.50",
                  7.5,
                  13,
                  1},
        EntryCase{"AutoExitWhenFull", INT | FIELD_AUTO_EXIT, "##", 0, {'1', '2'}, "12", 12, 13, 0},
        EntryCase{"AutoExitInTheFraction",
                  DBL | FIELD_AUTO_EXIT,
                  "#.##",
                  0,
                  {'.', '1', '2'},
                  "0.12",
                  0.12,
                  13,
                  0},
        EntryCase{"SignFirst", INT, "-###", 0, {'-', '5', KEY_RETURN}, "  -5", -5, 13, 0},
        EntryCase{"SignAfterDigitsKeepsThem",
                  INT,
                  "-###",
                  0,
                  {'1', '2', '-', KEY_RETURN},
                  " -12",
                  -12,
                  13,
                  0},
        EntryCase{
            "SecondSignBeeps", INT, "-###", 0, {'-', '+', '4', KEY_RETURN}, "  -4", -4, 13, 1},
        EntryCase{"RefusedKeys",
                  INT,
                  "####",
                  3,
                  {'-', '.', KEY_DEL, 'a', KEY_F5, KEY_RETURN},
                  "   3",
                  3,
                  13,
                  5},
        EntryCase{"EscStoresNothing", INT, "####", 55, {'1', KEY_ESC}, " 551", 55, KEY_ESC, 0},
        EntryCase{"NegativeValueKept", INT, nullptr, -7, {KEY_RETURN}, "    -7", -7, 13, 0}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(FormsTest, NumericFieldWithoutChangeRightsBeeps) {
    int16_t v = 5;
    // The 10 added to the flags sets the change digit to 1 and the visit digit to 0. A user at
    // level 0 can therefore enter the field but not alter it: the 9 rings and Return still ends
    // the run normally.
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, &v, "###", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_INT | 10, nullptr, nullptr, nullptr),
              0);
    text("9\r");
    EXPECT_EQ(form_run_current(), 13);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(host().bells(), 1);
}

// A zeroed field has no valid mark and a null buffer, so the editor has to refuse it before
// touching the text. It returns 0, which is no key.
TEST_F(FormsTest, NumericEditorRefusesAFieldThatIsNotOne) {
    FormField bogus{};
    EXPECT_EQ(numeric_field_edit(nullptr, &bogus), 0);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FIELD);
}

// The old buffer supplies the layout and its digits are discarded. "  0.00" has three integer
// positions and two decimals, so 12.5 is padded to " 12.50" and 3.14159 is limited to "  3.14". A
// buffer without a point takes 56 right-aligned as "    56".
TEST_F(FormsTest, ChoiceIntoANumericBuffer) {
    struct Case {
        const char* buffer;
        const char* choice;
        const char* placed;
    } cases[] = {
        {"  0.00", "12.5", " 12.50"},
        {"999.99", "7", "  7.00"},
        {"  1234", "56", "    56"},
        {"  0.00", "3.14159", "  3.14"},
    };
    for (const Case& c : cases) {
        // The choice is written in place, so each case needs a writable copy. Comparing whole
        // strings also catches a terminator written too early, because the copy's length stays
        // fixed.
        std::string buffer = c.buffer;
        // Mark and buffer are the two members filled in, and the rest stay zero, so placing a
        // choice must not depend on a form, a picture or a value pointer.
        FormField f{};
        f.magic = FIELD_MAGIC;
        f.buffer = buffer.data();
        numeric_place_choice(&f, c.choice);
        EXPECT_EQ(buffer, c.placed) << c.choice;
    }
}

} // namespace
} // namespace mk52
