// The text field editor's key rules, as (picture, buffer, keys) ->
// (buffer, cursor, result, bells) on a field in a window.
#include "forms/form.h"
#include "forms/text_edit.h"

#include "forms_fixture.h"

#include <string>
#include <vector>

namespace mk52 {
namespace {

constexpr int K_RET = KEY_RETURN;
constexpr int K_BS = KEY_BACKSPACE;

// One row is a complete scenario: the field to build, the keys to type, and the state the editor
// must leave behind. The keys must bring the edit to an end, either with an ending key such as
// Return or by filling a field that has FIELD_AUTO_EXIT.
struct EditCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique in the table and
    // made of letters, digits or underscores.
    const char* name;
    // Characters such as X, 9, A and a take input; a dash is a literal that the cursor passes
    // over. X and A store capitals while a keeps small letters, so typing 5, b, c into "9Aa"
    // leaves "5Bc".
    const char* picture;
    std::string buffer;
    // With FIELD_CLEAR_ON_KEY only the very first key can blank the field, and a cursor key uses
    // up that chance: on HELLO, 'w' gives "W    ", but KEY_RIGHT and then 'w' gives "HWLLO".
    int16_t flags;     // added to FIELD_TEXT
    // A picture longer than this scrolls sideways. Seven letters typed into ten positions at width
    // 5 put the cursor on index 7, so the cells show indexes 3 to 7, "DEFG ", and the cursor
    // offset is 4.
    int16_t max_width; // -1 = no limit
    // When true, a typed letter pushes the rest of its run to the right and the run's last
    // character is lost: 'z' on ABCD gives ZABC.
    bool insert;
    std::vector<int> keys;
    std::string result_buffer;
    int cursor; // screen offset of the cursor from the field's first cell
    // The code of the key that ended the edit. An automatic exit reports 13 too, as if Return had
    // been pressed.
    int16_t result;
    // A refused key rings once and leaves the buffer alone. In "9Aa" the keys x, 7 and 3 are of
    // the wrong kind for their positions, hence 3.
    int bells;
    std::string shown = ""; // the field's cells on the screen; "" = result_buffer
};

const std::string BLANK29(29, ' ');
// The 26 letters and three digits fill a 29-position field, so the next key is the thirtieth. It
// rings the bell, and the cursor stays on the last cell, offset 28.
const std::string NAME29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";

std::vector<int> typed(const std::string& s, std::vector<int> then) {
    // A char converts to int with its sign, so where char is signed the byte 0xA0 is passed on as
    // -96, not 160.
    std::vector<int> k(s.begin(), s.end());
    k.insert(k.end(), then.begin(), then.end());
    return k;
}

class TextEdit : public FormsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextEdit, KeyRules) {
    const EditCase& c = GetParam();
    const WindowHandle w = open_window(2, 4, 6, 70); // text area from (3, 5)
    ASSERT_GT(w, 0);
    // A writable copy, since the row is const and the field is given a plain pointer. It has to
    // outlive the form.
    std::string value = c.buffer;
    Form* form = form_create("edit");
    // Row 1, column 2 of the window is screen cell (4, 7), because the text area starts at (3, 5).
    // The checks below depend on these numbers.
    ASSERT_EQ(field_add(form, w, 1, 2, value.data(), c.picture, nullptr, nullptr, nullptr,
                        DEFAULT_ATTRIBUTE, DEFAULT_ATTRIBUTE, c.max_width,
                        static_cast<int16_t>(FIELD_TEXT | c.flags), nullptr, nullptr, nullptr),
              0);
    // The mode belongs to neither field nor form, so it is set for overwrite rows as well.
    // InsToggles starts from overwrite, and its KEY_INS makes 'z' turn ABC into ZAB.
    forms_set_insert_mode(c.insert ? 1 : 0);
    FormField* f = form->first_field;
    f->current_attribute = f->active_attribute;
    // The whole script is queued before the editor starts, as the call below returns only when the
    // edit is over.
    for (int k : c.keys)
        host().type_key(k);

    // With -1 no starting position is asked for, and the edit begins at the first one.
    const int16_t result = text_field_edit(form, f, -1);

    EXPECT_EQ(std::string(f->buffer), c.result_buffer);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(host().bells(), c.bells);
    EXPECT_EQ(host().cursor_row(), 3 + 1);
    EXPECT_EQ(host().cursor_column() - (5 + 2), c.cursor);
    const std::string shown = c.shown.empty() ? c.result_buffer : c.shown;
    EXPECT_EQ(screen_at(4, 7, static_cast<int>(shown.size())), shown);
    // A key left over would mean that the editor returned too early.
    EXPECT_TRUE(host().script_empty());
    // The fields go while the form still lists them; f must not be used after this.
    form_free_fields(form);
    delete form;
}

// A run is the stretch between literals, and deleting never pulls text across one: DEL on the A of
// "AB-CD" gives "B -CD". Backspace depends on the place. At the first position it beeps; in the
// middle it removes the character to the left, so ABCDE with the cursor on C becomes "ACDE "; on
// the last position it blanks that cell and stays there. Past the visible width it blanks the cell
// under the cursor and steps left, giving "ABCD F".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEdit,
    ::testing::Values(
        EditCase{"LowerCaseBecomesUpper", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXX", BLANK29, 0, -1, false,
                 typed("abc", {K_RET}), "ABC" + std::string(26, ' '), 3, 13, 0},
        // а п р я ё, then capitals and a letter of neither alphabet that stay.
        EditCase{"CyrillicLowerCaseBecomesUpperToo", "XXXXXXXXXX", std::string(10, ' '), 0, -1,
                 false, typed("\xA0\xAF\xE0\xEF\xF1\x80\xF0\xF2", {K_RET}),
                 "\x80\x8F\x90\x9F\xF0\x80\xF0\xF2  ", 8, 13, 0},
        EditCase{"ThirtiethCharacterBeeps", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXX", BLANK29, 0, -1, false,
                 typed(NAME29 + "!", {K_RET}), NAME29, 28, 13, 1},
        EditCase{"BackspaceAndLeftAtFirstBeep",
                 "XXX",
                 "   ",
                 0,
                 -1,
                 false,
                 {K_BS, KEY_LEFT, K_RET},
                 "   ",
                 0,
                 13,
                 2},
        EditCase{"RightAtLastBeeps",
                 "XXX",
                 "ABC",
                 0,
                 -1,
                 false,
                 {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, K_RET},
                 "ABC",
                 2,
                 13,
                 1},
        EditCase{"DelClosesTheGap",
                 "XXXXXX",
                 "ABCD  ",
                 0,
                 -1,
                 false,
                 {KEY_RIGHT, KEY_DEL, K_RET},
                 "ACD   ",
                 1,
                 13,
                 0},
        EditCase{"DelStaysInsideItsRun",
                 "XX-XX",
                 "AB-CD",
                 0,
                 -1,
                 false,
                 {KEY_DEL, K_RET},
                 "B -CD",
                 0,
                 13,
                 0},
        EditCase{"InsertAtFullRunDropsLast",
                 "XXXX",
                 "ABCD",
                 0,
                 -1,
                 true,
                 {'z', K_RET},
                 "ZABC",
                 1,
                 13,
                 0},
        EditCase{"InsertPushesWithinRun",
                 "XX-XX",
                 "AB-CD",
                 0,
                 -1,
                 true,
                 {'q', K_RET},
                 "QA-CD",
                 1,
                 13,
                 0},
        EditCase{"LiteralsAreSkipped",
                 "99-99",
                 "     ",
                 0,
                 -1,
                 false,
                 {'1', '2', '3', '4', KEY_LEFT, KEY_LEFT, K_RET},
                 "12-34",
                 1,
                 13,
                 0},
        EditCase{"PictureRefusesWrongKinds",
                 "9Aa",
                 "   ",
                 0,
                 -1,
                 false,
                 {'x', '5', '7', 'b', '3', 'c', K_RET},
                 "5Bc",
                 2,
                 13,
                 3},
        EditCase{"BackspaceInTheMiddleDeletesLeft",
                 "XXXXX",
                 "ABCDE",
                 0,
                 -1,
                 false,
                 {KEY_RIGHT, KEY_RIGHT, K_BS, K_RET},
                 "ACDE ",
                 1,
                 13,
                 0},
        EditCase{"BackspaceAtLastBlanksInPlace",
                 "XXX",
                 "ABC",
                 0,
                 -1,
                 false,
                 {KEY_RIGHT, KEY_RIGHT, K_BS, 'z', K_RET},
                 "ABZ",
                 2,
                 13,
                 0},
        EditCase{"ClearOnKeyBlanksFirst",
                 "XXXXX",
                 "HELLO",
                 FIELD_CLEAR_ON_KEY,
                 -1,
                 false,
                 {'w', K_RET},
                 "W    ",
                 1,
                 13,
                 0},
        EditCase{"ClearOnKeyOnlyForTheFirstKey",
                 "XXXXX",
                 "HELLO",
                 FIELD_CLEAR_ON_KEY,
                 -1,
                 false,
                 {KEY_RIGHT, 'w', K_RET},
                 "HWLLO",
                 2,
                 13,
                 0},
        EditCase{"AutoExitAfterLastPosition",
                 "XX",
                 "  ",
                 FIELD_AUTO_EXIT,
                 -1,
                 false,
                 {'a', 'b'},
                 "AB",
                 1,
                 13,
                 0},
        EditCase{"ControlAndExtendedKeysBeep",
                 "XXX",
                 "   ",
                 0,
                 -1,
                 false,
                 {KEY_TAB, KEY_F5, K_RET},
                 "   ",
                 0,
                 13,
                 2},
        EditCase{"InsToggles", "XXX", "ABC", 0, -1, false, {KEY_INS, 'z', K_RET}, "ZAB", 1, 13, 0},
        EditCase{"CtrlReturnEnds",
                 "XXX",
                 "   ",
                 0,
                 -1,
                 false,
                 {'a', KEY_CTRL_RETURN},
                 "A  ",
                 1,
                 KEY_CTRL_RETURN,
                 0},
        EditCase{"EscEnds", "XXX", "   ", 0, -1, false, {'a', KEY_ESC}, "A  ", 1, KEY_ESC, 0},
        EditCase{"PageDownEnds", "XXX", "   ", 0, -1, false, {KEY_PGDN}, "   ", 0, KEY_PGDN, 0},
        EditCase{"ScrollsSideways", "XXXXXXXXXX", "          ", 0, 5, false,
                 typed("abcdefg", {K_RET}), "ABCDEFG   ", 4, 13, 0, "DEFG "},
        EditCase{"LeftScrollsBack",
                 "XXXXXX",
                 "ABCDEF",
                 0,
                 3,
                 false,
                 {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT, KEY_LEFT, KEY_LEFT, K_RET},
                 "ABCDEF",
                 0,
                 13,
                 0,
                 "BCD"},
        EditCase{"BackspaceBeyondTheWidth",
                 "XXXXXX",
                 "ABCDEF",
                 0,
                 3,
                 false,
                 {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, K_BS, K_RET},
                 "ABCD F",
                 2,
                 13,
                 0,
                 "BCD"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(FormsTest, HintStartsAtTheGivenPosition) {
    std::string value = "     ";
    Form* form = form_create(nullptr);
    ASSERT_EQ(field_add(form, 0, 0, 0, value.data(), "XX-XX", nullptr, nullptr, nullptr,
                        DEFAULT_ATTRIBUTE, DEFAULT_ATTRIBUTE, -1, FIELD_TEXT, nullptr, nullptr,
                        nullptr),
              0);
    FormField* f = form->first_field;
    text("z\r");
    // The hint counts from 1, so 4 means buffer index 3, the first X after the dash.
    EXPECT_EQ(text_field_edit(form, f, 4), 13);
    EXPECT_EQ(std::string(f->buffer), "  -Z ");
    // A hint on a literal is ignored.
    text("y\r");
    // Hint 3 is index 2, the dash, so the edit starts at the first position instead. The buffer
    // carries over from the first edit, which is why the Z is still there.
    EXPECT_EQ(text_field_edit(form, f, 3), 13);
    EXPECT_EQ(std::string(f->buffer), "Y -Z ");
    form_free_fields(form);
    delete form;
}

TEST_F(FormsTest, EditorRefusesAFieldThatIsNotOne) {
    // This field never went through field_add, and the form passed with it is null, so the refusal
    // has to come before either is relied on.
    FormField bogus{};
    EXPECT_EQ(text_field_edit(nullptr, &bogus, -1), 0);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FIELD);
}

} // namespace
} // namespace mk52
