// Forms and fields: adding, rights, running, navigation, store-back, freeing.
#include "forms/form.h"
#include "forms/form_run.h"
#include "forms/message.h"
#include "forms/text_edit.h"

#include "forms_fixture.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace mk52 {
namespace {

// Which fields were entered, in order, by the name kept in their help text.
std::vector<std::string> g_entered;
void note_entry(Form* form) {
    g_entered.push_back(form->current_field->help);
}

struct Fixture : FormsTest {
    void SetUp() override {
        FormsTest::SetUp();
        g_entered.clear();
    }
    // A text field of three 'X' positions, named by its help text.
    static int16_t add(Form* form, WindowHandle w, int16_t row, char* buffer, const char* name,
                       int16_t levels = 0) {
        return field_add(form, w, row, 0, buffer, "XXX", nullptr, nullptr, name, DEFAULT_ATTRIBUTE,
                         DEFAULT_ATTRIBUTE, -1, static_cast<int16_t>(FIELD_TEXT | levels), nullptr,
                         note_entry, nullptr);
    }
};

// Window text starts one row and one column inside the frame. For a window at (5, 10), field
// position (1, 3) therefore lands on screen cell (5+1+1, 10+1+3) = (7, 14).
TEST_F(Fixture, FieldTakesTheWindowsAttributesAndShowsAtRest) {
    const WindowHandle w = open_window(5, 10, 9, 40); // scheme 0: field 0Bh, select 0Eh
    char buffer[] = "AB ";
    ASSERT_EQ(text_field_add(1, 3, buffer, nullptr), 0);
    const FormField* f = forms_state().current_form->first_field;
    EXPECT_EQ(f->window, w);
    EXPECT_EQ(f->inactive_attribute, 0x0B);
    EXPECT_EQ(f->active_attribute, 0x0E);
    EXPECT_STREQ(f->picture, "xxx"); // no picture: anything anywhere
    EXPECT_EQ(f->width, 3);
    EXPECT_EQ(screen_at(7, 14, 3), "AB ");
    EXPECT_EQ(host().attribute_at(7, 14), 0x0B);
    // Without any window, the screen defaults.
    win_close(w);
    // The first field is still in the current form although its window is closed, which is why the
    // new one is looked up as last_field.
    char other[] = "Q";
    ASSERT_EQ(text_field_add(0, 0, other, "X"), 0);
    const FormField* g = forms_state().current_form->last_field;
    EXPECT_EQ(g->window, 0);
    EXPECT_EQ(g->inactive_attribute, 0x07);
    EXPECT_EQ(g->active_attribute, 0x70);
    EXPECT_EQ(screen_at(0, 0, 1), "Q");
}

// Form names are cut to 31 characters. A text field's width is the smallest of the buffer's
// length, the picture's length and max_width, where -1 sets no limit.
TEST_F(Fixture, WidthFollowsTheShorterOfBufferAndPicture) {
    Form* form = form_create("a name longer than thirty-one characters");
    EXPECT_EQ(std::string(form->name), "a name longer than thirty-one c");
    char shorter[] = "AB";
    char longer[] = "ABCDEFGH";
    // The two characters of "AB" win over the picture's five, so editing cannot run past the end
    // of the caller's buffer.
    ASSERT_EQ(field_add(form, -1, 0, 0, shorter, "XXXXX", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT, nullptr, nullptr, nullptr),
              0);
    ASSERT_EQ(field_add(form, -1, 1, 0, longer, "XXXXX", nullptr, nullptr, nullptr, -1, -1, 4,
                        FIELD_TEXT, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(form->first_field->width, 2);
    EXPECT_EQ(form->last_field->width, 4); // max_width cuts the picture's five
    EXPECT_EQ(form_free_fields(form), 0);
    delete form;
}

// The field edits its own buffer, into which the picture's brackets are written at setup. Typing
// 12345 fills the three positions inside the brackets, steps over the closing one and puts 4 and 5
// behind it. The caller's array receives the whole text, literals included, once the run ends.
TEST_F(Fixture, LiteralsEnterTheBufferAndAreStoredBack) {
    char phone[] = "        ";
    ASSERT_EQ(text_field_add(0, 0, phone, "(999)999"), 0);
    EXPECT_STREQ(forms_state().current_form->first_field->buffer, "(   )   ");
    text("12345\r");
    EXPECT_EQ(form_run_current(), 13);
    EXPECT_STREQ(phone, "(123)45 ");
    EXPECT_EQ(screen_at(0, 0, 8), "(123)45 ");
}

// The text is typed in lower case and comes back as "NEW" because an X position raises letters to
// capitals. Esc leaves the caller's "old" alone, while Return and Ctrl-Return both store, and the
// run returns whichever key ended it.
TEST_F(Fixture, StoreBackOnlyWhenNotCancelled) {
    const WindowHandle w = open_window(2, 2, 8, 50);
    struct Case {
        int end_key;
        const char* stored;
    } cases[] = {{KEY_ESC, "old"}, {KEY_RETURN, "NEW"}, {KEY_CTRL_RETURN, "NEW"}};
    for (const Case& c : cases) {
        // This array lives for one pass of the loop while the field refers to it, so the run has
        // to drop the field before the pass ends. The first_field check below holds it to that.
        char buffer[] = "old";
        ASSERT_EQ(text_field_add(0, 0, buffer, "XXX"), 0);
        text("new");
        host().type_key(c.end_key);
        EXPECT_EQ(form_run_current(), c.end_key);
        EXPECT_STREQ(buffer, c.stored) << c.end_key;
        // The run leaves the field at rest and the form empty for the next.
        EXPECT_EQ(host().attribute_at(3, 3), 0x0B);
        EXPECT_EQ(forms_state().current_form->first_field, nullptr);
    }
    EXPECT_EQ(win_table().active_window, w);
}

// Five entries come from the first visit plus one for each of the four move keys. With nowhere to
// go, Up and Down enter the same field again silently, while PgUp and PgDn ring as well. Return on
// the last field ends the run.
TEST_F(Fixture, OneFieldFormVisitsAgainOnTheMoveKeys) {
    char buffer[] = "   ";
    ASSERT_EQ(add(nullptr, -1, 0, buffer, "only"), 0);
    keys({KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, 'a', KEY_RETURN});
    EXPECT_EQ(form_run_current(), 13);
    EXPECT_EQ(g_entered, (std::vector<std::string>(5, "only")));
    EXPECT_EQ(host().bells(), 2); // PgUp and PgDn find no other window
    EXPECT_STREQ(buffer, "A  ");
}

TEST_F(Fixture, NavigationAcrossTwoWindows) {
    const WindowHandle a = open_window(1, 1, 6, 30);
    const WindowHandle b = open_window(8, 1, 14, 30);
    // Opened last, this window is the active one when the run starts, though no field lies in it.
    // That makes the restored selection distinguishable from a window the run itself selected.
    const WindowHandle outside = open_window(16, 1, 20, 30);
    Form* form = form_create("two");
    char a1[] = "   ", a2[] = "   ", b1[] = "   ", b2[] = "   ";
    ASSERT_EQ(add(form, a, 0, a1, "A1"), 0);
    ASSERT_EQ(add(form, a, 1, a2, "A2"), 0);
    ASSERT_EQ(add(form, b, 0, b1, "B1"), 0);
    ASSERT_EQ(add(form, b, 1, b2, "B2"), 0);
    // Return goes A1 to A2, Down to B1, PgUp to A1, PgDn to B1, and the second PgDn rings and
    // enters B1 again. Three Ups give A2, A1 and A1 once more, since the list does not wrap. Four
    // Downs give A2, B1, B2 and B2 again, where z is typed and Return ends the run.
    keys({KEY_RETURN, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_PGDN, KEY_UP, KEY_UP, KEY_UP, KEY_DOWN,
          KEY_DOWN, KEY_DOWN, KEY_DOWN, 'z', KEY_RETURN});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"A1", "A2", "B1", "A1", "B1", "B1", "A2", "A1",
                                                   "A1", "A2", "B1", "B2", "B2"}));
    EXPECT_EQ(host().bells(), 1); // PgDn in the last window
    EXPECT_EQ(form->run_count, 1);
    EXPECT_EQ(form->result, 13);
    EXPECT_STREQ(b2, "Z  ");
    EXPECT_EQ(win_table().active_window, outside); // selected again after the run
    // Unlike form_run_current, form_run leaves the fields in the form, so the caller frees them
    // before deleting it.
    form_free_fields(form);
    delete form;
}

// Window a has three fields, so landing on A1 tells the window's first field apart from A3, the
// one directly before B1.
TEST_F(Fixture, PageUpGoesToTheFirstFieldOfThePreviousWindow) {
    const WindowHandle a = open_window(1, 1, 6, 30);
    const WindowHandle b = open_window(8, 1, 14, 30);
    Form* form = form_create(nullptr);
    char a1[] = "   ", a2[] = "   ", a3[] = "   ", b1[] = "   ";
    ASSERT_EQ(add(form, a, 0, a1, "A1"), 0);
    ASSERT_EQ(add(form, a, 1, a2, "A2"), 0);
    ASSERT_EQ(add(form, a, 2, a3, "A3"), 0);
    ASSERT_EQ(add(form, b, 0, b1, "B1"), 0);
    keys({KEY_PGDN, KEY_PGUP, KEY_ESC});
    EXPECT_EQ(form_run(form), KEY_ESC);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"A1", "B1", "A1"}));
    form_free_fields(form);
    delete form;
}

TEST_F(Fixture, RightsDecideVisitingAndChanging) {
    struct Case {
        int16_t user_level;
        int16_t levels;
        bool visit;
        bool change;
    } cases[] = {
        // Visiting needs either digit, changing the tens.
        {0, 0, true, true},   {0, 1, true, true},   {0, 10, true, false},
        {1, 10, true, false}, {12, 11, true, true}, {5, 19, false, false},
        {9, 19, true, false}, {20, 29, true, true}, {0, 11, false, false},
    };
    for (const Case& c : cases) {
        forms_set_user_level(c.user_level);
        char buffer[] = "old";
        ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, "XXX", nullptr, nullptr, nullptr, -1, -1, -1,
                            static_cast<int16_t>(FIELD_TEXT | c.levels), nullptr, nullptr, nullptr),
                  0);
        FormField* f = forms_state().current_form->first_field;
        const int bells_before = host().bells();
        if (c.visit) text("n\r");
        form_error = 0;
        const int16_t key = field_visit(forms_state().current_form, f);
        EXPECT_EQ(key, c.visit ? 13 : 0) << c.user_level << " " << c.levels;
        EXPECT_EQ(form_error, c.visit ? 0 : FORM_ERR_NO_VISIT);
        EXPECT_STREQ(f->buffer, c.visit && c.change ? "Nld" : "old");
        EXPECT_EQ(host().bells() - bells_before, c.visit && !c.change ? 1 : 0);
        form_free_fields(forms_state().current_form);
    }
}

// The clear flag shares a word with the level digits and must not be read as part of them. If it
// were, the n could be refused and "old" would remain. With the flag working, the first key blanks
// the field, giving "N  " rather than "Nld".
TEST_F(Fixture, ClearOnKeyDoesNotRaiseTheFieldsLevel) {
    char buffer[] = "old";
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, "XXX", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT | FIELD_CLEAR_ON_KEY, nullptr, nullptr, nullptr),
              0);
    text("n\r");
    EXPECT_EQ(form_run_current(), 13);
    EXPECT_STREQ(buffer, "N  ");
}

TEST_F(Fixture, FieldsThatMayNotBeVisitedArePassedOver) {
    Form* form = form_create(nullptr);
    char f1[] = "   ", f2[] = "   ", f3[] = "   ";
    ASSERT_EQ(add(form, 0, 0, f1, "F1"), 0);
    ASSERT_EQ(add(form, 0, 1, f2, "F2", 11), 0);
    ASSERT_EQ(add(form, 0, 2, f3, "F3"), 0);
    // F2 is skipped in both directions: Return goes from F1 to F3, Up goes back to F1, and two
    // more Returns reach F3 and end the run.
    keys({KEY_RETURN, KEY_UP, KEY_RETURN, KEY_RETURN});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"F1", "F3", "F1", "F3"}));
    form_free_fields(form);

    // Passing backwards over a first field that may not be visited turns
    // round instead of trying it for ever.
    g_entered.clear();
    ASSERT_EQ(add(form, 0, 0, f1, "F1", 11), 0);
    ASSERT_EQ(add(form, 0, 1, f2, "F2"), 0);
    keys({KEY_UP, KEY_RETURN});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"F2", "F2"}));
    form_free_fields(form);
    delete form;
}

// A failed field_add returns -1 yet leaves its field linked in the form. The run has to step over
// it, store nothing through its value pointer and still let form_free_fields release it.
TEST_F(Fixture, FieldWhoseSetupFailedIsPassedOver) {
    Form* form = form_create(nullptr);
    char f1[] = "   ", f3[] = "   ";
    int16_t untyped = 4;
    ASSERT_EQ(add(form, 0, 0, f1, "F1"), 0);
    EXPECT_EQ(field_add(form, 0, 1, 0, &untyped, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0,
                        nullptr, note_entry, nullptr),
              -1);
    ASSERT_EQ(add(form, 0, 2, f3, "F3"), 0);
    // The second visit to F1 starts at the first position again, so b replaces the A typed earlier
    // and the field ends as "B  ".
    keys({'a', KEY_RETURN, KEY_UP, 'b', KEY_RETURN, KEY_RETURN});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"F1", "F3", "F1", "F3"}));
    EXPECT_STREQ(f1, "B  ");
    EXPECT_EQ(untyped, 4);
    FormField* broken = form->first_field->next_added;
    EXPECT_EQ(text_field_edit(form, broken, -1), 0);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FIELD);
    EXPECT_EQ(form_free_fields(form), 0);
    delete form;
}

int16_t g_validate_calls = 0;
// Returning 0 accepts the text. Any other value refuses it and is the position, counted from 1,
// where editing resumes.
int16_t reject_blank_middle(char* buffer, Form*) {
    ++g_validate_calls;
    return buffer[1] == ' ' ? 2 : 0; // resume at the second position
}

TEST_F(Fixture, ValidationReturnsToTheEditorAtItsPosition) {
    g_validate_calls = 0;
    char buffer[] = "   ";
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, "XXX", reject_blank_middle, "msg", "help", -1,
                        -1, -1, FIELD_TEXT, nullptr, nullptr, nullptr),
              0);
    text("a\rb\r"); // rejected after "a", resumed at position 2
    EXPECT_EQ(form_run_current(), 13);
    EXPECT_STREQ(buffer, "AB ");
    EXPECT_EQ(g_validate_calls, 2);
    // Esc leaves without validation.
    char other[] = "   ";
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, other, "XXX", reject_blank_middle, nullptr, nullptr, -1,
                        -1, -1, FIELD_TEXT, nullptr, nullptr, nullptr),
              0);
    host().type_key(KEY_ESC);
    EXPECT_EQ(form_run_current(), KEY_ESC);
    EXPECT_EQ(g_validate_calls, 2);
}

const char* g_help_seen = nullptr;
void see_help(Form*) {
    g_help_seen = keyboard_state().help_context;
}

TEST_F(Fixture, HelpContextOnlyWhileTheFieldIsVisited) {
    key_set_help_context("outer");
    char buffer[] = "   ";
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, "XXX", nullptr, nullptr, "field help", -1, -1,
                        -1, FIELD_TEXT, nullptr, see_help, nullptr),
              0);
    text("\r");
    form_run_current();
    EXPECT_STREQ(g_help_seen, "field help");
    EXPECT_STREQ(keyboard_state().help_context, "outer");
}

TEST_F(Fixture, BadFormsAndFieldsAreRefused) {
    EXPECT_EQ(form_run_current(), -1);
    EXPECT_EQ(form_error, FORM_ERR_NO_CURRENT);
    EXPECT_EQ(form_run(nullptr), -1);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FORM);
    EXPECT_EQ(form_free_fields(nullptr), -1);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FORM);

    Form* form = form_create(nullptr);
    EXPECT_EQ(form_run(form), -1);
    EXPECT_EQ(form_error, FORM_ERR_NO_FIELDS);
    EXPECT_EQ(form_free_fields(form), -1);
    EXPECT_EQ(form_error, FORM_ERR_NO_FIELDS);

    // All its members are zero, so it lacks the marks of a form made by form_create and must be
    // refused before a field is linked to it.
    Form fake{};
    char buffer[] = "x";
    EXPECT_EQ(field_add(&fake, -1, 0, 0, buffer, nullptr, nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FORM);

    // A corrupt field stops the run before anything is stored.
    char kept[] = "abc";
    ASSERT_EQ(add(form, 0, 0, kept, "F"), 0);
    form->first_field->magic = 0;
    EXPECT_EQ(form_run(form), -1);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FIELD);
    EXPECT_EQ(field_visit(form, form->first_field), 0);
    EXPECT_EQ(form_error, FORM_ERR_BAD_FORM);
    // The mark is put back so that form_free_fields recognises the field again and can release it.
    form->first_field->magic = FIELD_MAGIC;
    EXPECT_STREQ(kept, "abc");
    EXPECT_EQ(form_free_fields(form), 0);
    EXPECT_EQ(form->first_field, nullptr);
    EXPECT_EQ(form->last_field, nullptr);
    delete form;
}

TEST_F(Fixture, MessageLineBlanksWhatALongerMessageLeft) {
    const WindowHandle w = open_window(18, 0, 22, 40);
    const FormsState& st = forms_state();
    message_set_place(w, 1, 2);
    EXPECT_EQ(message_show("HELLO", -1), 5);
    EXPECT_EQ(screen_at(20, 3, 5), "HELLO");
    EXPECT_EQ(message_show("HI", -1), 2);
    EXPECT_EQ(screen_at(20, 3, 5), "HI   ");
    EXPECT_EQ(st.message_length, 2);
    // The default message window, slot 0, shows nothing.
    message_set_place(0, 1, 2);
    EXPECT_EQ(message_show("unseen", -1), 6);
    EXPECT_EQ(host().screen_text().find("unseen"), std::string::npos);
}

TEST_F(Fixture, BeepRingsTheConsoleBellUnlessDisabled) {
    beep();
    EXPECT_EQ(host().bells(), 1);
    beep_set_enabled(0);
    beep();
    EXPECT_EQ(host().bells(), 1);
}

} // namespace
} // namespace mk52
