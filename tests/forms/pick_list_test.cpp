// Pick lists: building and searching them, the pop-up's placement and keys,
// and their hand-off to the field visit.
#include "forms/form.h"
#include "forms/form_run.h"
#include "forms/pick_list.h"

#include "forms_fixture.h"

#include <string>
#include <vector>

namespace mk52 {
namespace {

struct PickTest : FormsTest {
    std::vector<PickItem*> lists;
    void TearDown() override {
        for (PickItem* l : lists)
            pick_list_free(l);
        FormsTest::TearDown();
    }
    PickItem* keep(PickItem* l) {
        lists.push_back(l);
        return l;
    }
    // "Item 01" .. "Item nn" under the given header.
    std::vector<std::string> texts;
    PickItem* numbered(const char* header, int n) {
        texts.clear();
        texts.reserve(static_cast<std::size_t>(n));
        PickItem* head = keep(pick_item_append(nullptr, header, header));
        for (int i = 1; i <= n; ++i) {
            texts.push_back((i < 10 ? "Item 0" : "Item ") + std::to_string(i));
            pick_item_append(head, texts.back().c_str(), texts.back().c_str());
        }
        return head;
    }
    int16_t run(PickItem* head, std::initializer_list<int> codes, PickItem** chosen) {
        keys(codes);
        return pick_list_run(head, chosen);
    }
};

// Up to four leading numbers are read as top, left, rows and initial; numbers left out become 0,
// 0, 999 and 1. Further numbers belong neither to the options nor to the title: "1 2 3 4 5 6
// Numbers" drops 5 and 6.
TEST(PickOptions, HeaderNumbersAndTitle) {
    struct Case {
        const char* display;
        PickOptions expected;
    } cases[] = {
        {"3 5 4 2 Colours", {3, 5, 4, 2, "Colours"}},
        {"2 7 Fruit", {2, 7, 999, 1, "Fruit"}},
        {"Title only", {0, 0, 999, 1, "Title only"}},
        {"1 2 3 4 5 6 Numbers", {1, 2, 3, 4, "Numbers"}},
    };
    for (const Case& c : cases) {
        const PickOptions o = pick_read_options(c.display);
        EXPECT_EQ(o.top, c.expected.top) << c.display;
        EXPECT_EQ(o.left, c.expected.left) << c.display;
        EXPECT_EQ(o.rows, c.expected.rows) << c.display;
        EXPECT_EQ(o.initial, c.expected.initial) << c.display;
        EXPECT_STREQ(o.title, c.expected.title) << c.display;
    }
}

// A framed pop-up needs two rows and two columns beyond its text: 4 rows at top 3 end at row 8,
// and 10 characters from column 20 end at column 31. If it would pass row 24 or column 79 it is
// shifted back, so left 75 becomes 79 - 11 = 68. What is still too big is cut to the screen, and a
// row count of 0 or above the number of items means all items, as far as they fit.
TEST(PickPlacement, KeepsThePopUpOnTheScreen) {
    struct Case {
        PickOptions options;
        int16_t items, longest;
        int16_t top, left, bottom, right;
    } cases[] = {
        {{3, 20, 4, 1, ""}, 8, 10, 3, 20, 8, 31},   // as asked
        {{3, 75, 4, 1, ""}, 8, 10, 3, 68, 8, 79},   // moved left
        {{20, 0, 999, 1, ""}, 8, 5, 15, 0, 24, 6},  // moved up
        {{24, 78, 1, 1, ""}, 3, 6, 24, 74, 24, 79}, // one line, no frame
        {{5, 5, 999, 1, ""}, 40, 8, 0, 5, 24, 14},  // more items than rows
        {{0, 0, 0, 1, ""}, 2, 90, 0, 0, 3, 79},     // too wide; no row count
    };
    for (const Case& c : cases) {
        const PickPlacement p = pick_place(c.options, c.items, c.longest);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.bottom, c.bottom);
        EXPECT_EQ(p.right, c.right);
    }
}

// End moves down one item, so four of them take the highlight from item 1 to item 5, and the
// three-row window has to scroll to items 3 to 5.
TEST_F(PickTest, ListLongerThanItsWindowScrolls) {
    PickItem* head = numbered("2 10 3 1 Numbers", 10);
    keys({KEY_END, KEY_END, KEY_END, KEY_END});
    PickItem* chosen = nullptr;
    // The list asks for a fifth key and the exception leaves it while the pop-up is still drawn,
    // which lets the checks below read its cells.
    EXPECT_THROW(pick_list_run(head, &chosen), HeadlessInputExhausted); // waiting for a key
    // Text area rows 3-5 from column 11, scheme 1 (text 1Eh, select 70h).
    EXPECT_EQ(screen_at(3, 11, 7), "Item 03");
    EXPECT_EQ(screen_at(4, 11, 7), "Item 04");
    EXPECT_EQ(screen_at(5, 11, 7), "Item 05");
    EXPECT_EQ(host().attribute_at(5, 11), 0x70);
    EXPECT_EQ(host().attribute_at(4, 11), 0x1E);
    EXPECT_EQ(screen_at(2, 11, 7), "Numbers");
}

TEST_F(PickTest, KeysMoveTheHighlightAndEndTheList) {
    PickItem* head = numbered("2 10 3 1 Numbers", 10);
    struct Case {
        std::vector<int> keys;
        int16_t result;
        int highlighted;
        int bells;
    } cases[] = {
        {{KEY_END, KEY_END, KEY_RETURN}, 3, 3, 0},
        {{KEY_CTRL_END, KEY_CTRL_END, KEY_CTRL_END, KEY_CTRL_END, KEY_CTRL_HOME, KEY_RETURN},
         7,
         7,
         1},
        {{KEY_HOME, KEY_CTRL_HOME, KEY_RETURN}, 1, 1, 2},
        {{KEY_CTRL_END, KEY_CTRL_END, KEY_CTRL_END, KEY_END, KEY_HOME, KEY_RETURN}, 9, 9, 1},
        {{KEY_END, KEY_UP}, PICK_PREV_FIELD, 2, 0},
        {{KEY_DOWN}, PICK_NEXT_FIELD, 1, 0},
        {{KEY_END, KEY_ESC}, PICK_ESCAPE, 2, 0},
        {{KEY_CTRL_RETURN}, PICK_ACCEPT, 1, 0},
        {{KEY_F5, KEY_INS, KEY_RETURN}, 1, 1, 0}, // other extended keys are ignored
    };
    for (const Case& c : cases) {
        const int bells = host().bells();
        for (int k : c.keys)
            host().type_key(k);
        PickItem* chosen = nullptr;
        EXPECT_EQ(pick_list_run(head, &chosen), c.result);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::string(chosen->choice), texts[static_cast<std::size_t>(c.highlighted - 1)]);
        EXPECT_EQ(host().bells() - bells, c.bells);
        EXPECT_EQ(win_table().open_count, 0); // the pop-up is gone
    }
}

// A row count of 1 selects the one-line mode, where moving past an end goes round to the other
// without a bell. Home, End, End goes from alpha to gamma, back to alpha and on to beta, which is
// item 2.
TEST_F(PickTest, OneLineModeWraps) {
    const char* strings[] = {"5 5 1 1 Pick", "alpha", "beta", "gamma", nullptr};
    PickItem* head = keep(pick_list_from_strings(strings));
    PickItem* chosen = nullptr;
    EXPECT_EQ(run(head, {KEY_HOME, KEY_RETURN}, &chosen), 3); // Home on the first: the last
    EXPECT_EQ(run(head, {KEY_HOME, KEY_END, KEY_END, KEY_RETURN}, &chosen), 2);
    EXPECT_STREQ(chosen->choice, "beta");
    EXPECT_EQ(host().bells(), 0);
    // Shown in one row, unframed, where asked.
    keys({KEY_END});
    EXPECT_THROW(pick_list_run(head, &chosen), HeadlessInputExhausted);
    // The trailing blank matters: beta is padded to the width of the longest item, so nothing of
    // alpha's last letter stays behind.
    EXPECT_EQ(screen_at(5, 5, 5), "beta ");
}

// The header's fourth number picks the item highlighted first, counted from 1. A number beyond the
// list falls back to the last item, so 9 in a list of two gives 2.
TEST_F(PickTest, InitialItemFromTheHeader) {
    const char* strings[] = {"0 0 4 3 Start", "a", "b", "c", "d", nullptr};
    PickItem* head = keep(pick_list_from_strings(strings));
    PickItem* chosen = nullptr;
    EXPECT_EQ(run(head, {KEY_RETURN}, &chosen), 3);
    const char* beyond[] = {"0 0 4 9 Start", "a", "b", nullptr};
    PickItem* other = keep(pick_list_from_strings(beyond));
    EXPECT_EQ(run(other, {KEY_RETURN}, &chosen), 2);
}

// A key that the list has no use for ends it and goes back into the keyboard queue, so the next
// reader, such as the field editor, gets it as if the list had not seen it.
TEST_F(PickTest, TypedLetterIsPushedBack) {
    PickItem* head = numbered("0 0 3 1 Letters", 3);
    PickItem* chosen = nullptr;
    EXPECT_EQ(run(head, {'q'}, &chosen), PICK_OTHER_KEY);
    EXPECT_EQ(key_read(), 'q');
}

TEST_F(PickTest, BadOrEmptyListsEndAtOnce) {
    PickItem* chosen = nullptr;
    EXPECT_EQ(pick_list_run(nullptr, &chosen), PICK_ESCAPE);
    EXPECT_EQ(form_error, FORM_ERR_BAD_LIST);
    // A header with no items after it leaves nothing to choose, so the run ends as if by Esc,
    // without waiting for a key or leaving a window open.
    PickItem* lone = keep(pick_item_new());
    lone->display = "Empty";
    EXPECT_EQ(pick_list_run(lone, &chosen), PICK_ESCAPE);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(win_table().open_count, 0);
}

TEST_F(PickTest, VisitTakesTheChoiceIntoATextField) {
    const char* pairs[] = {"0 40 3 1 Colour", nullptr, "Red", "RED", "Green", "GREEN", nullptr};
    // The header's choice has to be filled in before the list is built, since a null pointer
    // otherwise serves as the end mark of these arrays.
    pairs[1] = pairs[0];
    PickItem* head = keep(pick_list_from_pairs(pairs));
    char buffer[] = "xxxxxxx";
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, nullptr, nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT, head, nullptr, nullptr),
              0);
    keys({KEY_END, KEY_RETURN});
    EXPECT_EQ(form_run_current(), 13);
    // The field receives the item's choice text, not the displayed "Green", padded with blanks
    // over the rest of the seven characters.
    EXPECT_STREQ(buffer, "GREEN  ");
}

// Without the flush flag, z goes from the list to the editor, y follows, Backspace removes y and
// Return stores Z. With it, z and y are both discarded and the list stays in charge until Return
// takes Ann. The picture raises typed letters to capitals but leaves a chosen text as it is.
TEST_F(PickTest, TypedKeyReachesTheEditorOrIsFlushed) {
    const char* strings[] = {"0 40 3 1 Names", "Ann", "Bob", nullptr};
    PickItem* head = keep(pick_list_from_strings(strings));
    struct Case {
        int16_t flags;
        const char* stored;
    } cases[] = {
        {FIELD_TEXT, "Z    "},                         // the letter starts the editing
        {FIELD_TEXT | FIELD_FLUSH_TYPEAHEAD, "Ann  "}, // dropped; the list again
    };
    for (const Case& c : cases) {
        char buffer[] = "     ";
        ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, "XXXXX", nullptr, nullptr, nullptr, -1, -1,
                            -1, c.flags, head, nullptr, nullptr),
                  0);
        // z and y typed ahead; Backspace and Return each typed later.
        text("zy");
        // The pauses keep Backspace and Return out of the typed-ahead keys; otherwise a flush
        // could drop them too and leave the run without a key to end it.
        host().pause(50);
        keys({KEY_BACKSPACE});
        host().pause(50);
        keys({KEY_RETURN});
        EXPECT_EQ(form_run_current(), 13);
        EXPECT_STREQ(buffer, c.stored);
    }
}

// The visit turns the list's own result codes back into key codes, so its caller sees the same
// values as from a field without a list.
TEST_F(PickTest, ListKeysEndTheVisit) {
    const char* strings[] = {"0 40 3 1 Names", "Ann", "Bob", nullptr};
    PickItem* head = keep(pick_list_from_strings(strings));
    struct Case {
        int key;
        int16_t visit;
    } cases[] = {{KEY_ESC, KEY_ESC}, {KEY_DOWN, KEY_DOWN}, {KEY_UP, KEY_UP}};
    for (const Case& c : cases) {
        char buffer[] = "   ";
        ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, nullptr, nullptr, nullptr, nullptr, -1, -1,
                            -1, FIELD_TEXT, head, nullptr, nullptr),
                  0);
        // Ctrl+Return in the list offers it again.
        keys({KEY_CTRL_RETURN, c.key});
        EXPECT_EQ(field_visit(forms_state().current_form, forms_state().current_form->first_field),
                  c.visit);
        // The field refers to this case's local buffer and must be gone before the next case adds
        // its own.
        form_free_fields(forms_state().current_form);
    }
}

// The chosen text is converted to the field's type and then shown through its picture, so "12.5"
// is stored as 12.5 and appears as " 12.50".
TEST_F(PickTest, ChoiceIntoANumericField) {
    const char* strings[] = {"0 40 3 1 Prices", "12.5", "99.99", nullptr};
    PickItem* head = keep(pick_list_from_strings(strings));
    double price = 1;
    ASSERT_EQ(field_add(nullptr, -1, 4, 0, &price, "###.##", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_DOUBLE, head, nullptr, nullptr),
              0);
    keys({KEY_RETURN});
    EXPECT_EQ(form_run_current(), 13);
    EXPECT_DOUBLE_EQ(price, 12.5);
    EXPECT_EQ(screen_at(4, 0, 6), " 12.50");
}

TEST_F(PickTest, BuildUnlinkAndFind) {
    const char* pairs[] = {"Head", "h", "One", "1", "Two", "2", "Three", "3", nullptr};
    PickItem* head = pick_list_from_pairs(pairs);
    EXPECT_EQ(form_error, 0);
    PickItem* one = head->next;
    PickItem* two = one->next;
    PickItem* three = two->next;
    EXPECT_EQ(three->next, nullptr);
    EXPECT_EQ(three->prev, two);
    EXPECT_STREQ(two->choice, "2");

    EXPECT_EQ(pick_item_find(head, "Two", nullptr), two);
    EXPECT_EQ(pick_item_find(head, "", "3"), three);
    EXPECT_EQ(pick_item_find(head, "Two", "2"), two);
    EXPECT_EQ(pick_item_find(head, "Two", "3"), nullptr);
    EXPECT_EQ(form_error, FORM_ERR_NOT_FOUND);
    EXPECT_EQ(pick_item_find(nullptr, "Two", nullptr), nullptr);
    EXPECT_EQ(form_error, FORM_ERR_BAD_LIST);

    // A middle item, then the head: the head's successor leads.
    EXPECT_EQ(pick_item_unlink(head, two), head);
    EXPECT_EQ(one->next, three);
    EXPECT_EQ(three->prev, one);
    EXPECT_EQ(two->next, nullptr);
    EXPECT_EQ(pick_item_unlink(head, head), one);
    EXPECT_EQ(one->prev, nullptr);

    form_error = 0;
    EXPECT_EQ(pick_item_unlink(one, two), one); // no longer in the list
    EXPECT_EQ(form_error, FORM_ERR_NOT_FOUND);
    PickItem stranger{};
    EXPECT_EQ(pick_item_unlink(one, &stranger), one);
    EXPECT_EQ(form_error, FORM_ERR_BAD_ITEM);
    EXPECT_EQ(pick_item_unlink(&stranger, one), nullptr);
    EXPECT_EQ(form_error, FORM_ERR_BAD_LIST);

    EXPECT_EQ(pick_item_unlink(one, three), one);
    EXPECT_EQ(pick_item_unlink(one, one), nullptr);
    EXPECT_EQ(form_error, FORM_ERR_LIST_EMPTY);
    for (PickItem* item : {head, one, two, three})
        pick_list_free(item);
}

TEST_F(PickTest, DumpPrintsEveryItem) {
    const char* pairs[] = {"Head", "h", "One", "1", nullptr};
    PickItem* head = keep(pick_list_from_pairs(pairs));
    pick_list_dump(head);
    EXPECT_EQ(host().stdout_text(), "\n'Head'   'h'\n'One'   '1'");
}

// The window's frame puts its text area at (4, 4), so a field at row 2, column 8 is read back at
// (6, 12). Each Return moves on to the next field, and the one that takes Large from the list ends
// the form.
TEST_F(PickTest, FormMixingTextNumericAndPickFields) {
    const WindowHandle w = open_window(3, 3, 12, 60);
    ASSERT_GT(w, 0);
    const char* strings[] = {"6 30 3 1 Sizes", "Small", "Medium", "Large", nullptr};
    PickItem* sizes = keep(pick_list_from_strings(strings));
    char name[] = "          ";
    int16_t count = 3;
    double price = 0;
    char size[] = "      ";
    Form* form = form_create("order");
    ASSERT_EQ(field_add(form, w, 0, 8, name, "Aaaaaaaaaa", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT, nullptr, nullptr, nullptr),
              0);
    ASSERT_EQ(field_add(form, w, 1, 8, &count, "###", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_INT, nullptr, nullptr, nullptr),
              0);
    ASSERT_EQ(field_add(form, w, 2, 8, &price, "$$#.##", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_DOUBLE, nullptr, nullptr, nullptr),
              0);
    ASSERT_EQ(field_add(form, w, 3, 8, size, nullptr, nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT, sizes, nullptr, nullptr),
              0);
    EXPECT_EQ(screen_at(6, 12, 6), "$$0.00");
    text("peter\r");
    // Backspace removes the 3 that count started with; without it the digits would be typed after
    // the old value.
    keys({KEY_BACKSPACE, '1', '2', KEY_RETURN, '1', '.', '7', '5', KEY_RETURN, KEY_END, KEY_END,
          KEY_RETURN});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_STREQ(name, "Peter     ");
    EXPECT_EQ(count, 12);
    EXPECT_DOUBLE_EQ(price, 1.75);
    EXPECT_STREQ(size, "Large ");
    EXPECT_EQ(screen_at(4, 12, 10), "Peter     ");
    EXPECT_EQ(screen_at(5, 12, 3), " 12");
    EXPECT_EQ(screen_at(6, 12, 6), "$$1.75");
    EXPECT_EQ(screen_at(7, 12, 6), "Large ");
    form_free_fields(form);
    delete form;
}

} // namespace
} // namespace mk52
