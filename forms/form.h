// Data-entry forms: a Form is a list of FormFields, each placed at a row and
// column of a window, with an edit picture saying which positions take which
// characters, an edit buffer owned by the field, and the caller's variable
// that receives the result when the form ends other than by Esc.
#pragma once

#include "window/form_error.h"
#include "window/windows.h"

#include <cstdint>

namespace mk52 {

constexpr int16_t FORM_MAGIC = 902;
constexpr int16_t FIELD_MAGIC = 105;

constexpr int FORM_NAME_MAX = 31;

// Field flags. The low bits hold two decimal digits of rights levels: tens =
// level needed to change the field, units = level needed to visit it. Only
// seven bits count: FIELD_CLEAR_ON_KEY shares bit 7, and 99 fits below it.
constexpr int16_t FIELD_LEVELS = 0x007F;
constexpr int16_t FIELD_CLEAR_ON_KEY = 0x0080;
constexpr int16_t FIELD_AUTO_EXIT = 0x0100;
constexpr int16_t FIELD_FLUSH_TYPEAHEAD = 0x0200;
constexpr int16_t FIELD_TEXT = 0x0800;
constexpr int16_t FIELD_INT = 0x1000;
constexpr int16_t FIELD_DOUBLE = 0x2000;

// The attribute value that asks for the window's default.
constexpr int16_t DEFAULT_ATTRIBUTE = -1;

// Codes left in form_error.
constexpr int16_t FORM_ERR_MEMORY = 1;
constexpr int16_t FORM_ERR_BAD_FORM = 2;
constexpr int16_t FORM_ERR_NO_CURRENT = 3;
constexpr int16_t FORM_ERR_NOT_FOUND = 4;
constexpr int16_t FORM_ERR_NO_VISIT = 6;
constexpr int16_t FORM_ERR_BAD_FIELD = 7;
constexpr int16_t FORM_ERR_NO_FIELDS = 8;
constexpr int16_t FORM_ERR_BAD_LIST = 21;
constexpr int16_t FORM_ERR_BAD_ITEM = 22;
constexpr int16_t FORM_ERR_LIST_EMPTY = 23;
// Numeric setup of a field with neither FIELD_INT nor FIELD_DOUBLE and no
// picture: there is nothing to size the buffer from.
constexpr int16_t FORM_ERR_NO_NUMBER_TYPE = 9;

struct Form;
struct FormField;
struct PickItem;

// 0 accepts the buffer; any other value rejects it and is the 1-based
// position where editing resumes.
using FieldValidate = int16_t (*)(char* buffer, Form* form);
using FieldCallback = void (*)(Form* form);

struct Form {
    FormField* first_field;
    FormField* last_field;
    FormField* current_field; // visited while the form runs; null ends the run
    char name[FORM_NAME_MAX + 1];
    int16_t magic;
    int16_t run_count;
    int16_t result; // key that ended the last visit; after a run, its result
};

struct FormField {
    FormField* next_added;
    FormField* prev; // navigation links, set when a run starts
    FormField* next;
    int16_t magic;
    int16_t row, column;
    void* value; // char buffer (text), int16_t or double (numeric)
    const char* caller_picture;
    const char* message;
    const char* help;
    FieldValidate validate;
    int16_t active_attribute;
    int16_t inactive_attribute;
    int16_t max_width; // -1 = no limit
    int16_t flags;
    PickItem* pick_list;
    FieldCallback on_entry;
    FieldCallback on_exit;
    const char* picture; // caller_picture, or one made at setup (owned)
    char* buffer;        // owned
    int16_t current_attribute;
    int16_t numeric_layout; // 1 when picture holds '#'
    int16_t width;          // screen cells shown; the buffer scrolls inside them
    WindowHandle window;
};

// The forms library's module state.
struct FormsState {
    Form* current_form = nullptr; // what text_field_add appends to
    int16_t default_field_flags = FIELD_TEXT;
    int16_t user_level = 0;
    int16_t insert_mode = 0; // kept across fields and forms
    int16_t beep_enabled = 1;
    WindowHandle message_window = 0;
    int16_t message_row = 0;
    int16_t message_col = 0;
    int16_t message_length = -1;
};

// To read; it changes through the library's functions.
const FormsState& forms_state();
// Frees the current form and its fields and puts the state back to its
// start values (start-up and tests).
void forms_reset();

// The user's rights level that field rights are compared against.
void forms_set_user_level(int16_t level);
// Typing inserts (nonzero) or overwrites; the insert key toggles it.
void forms_set_insert_mode(int16_t insert);

// Picture characters.
bool picture_editable(char p);
// Whether the key may be typed at a position with picture character p.
bool picture_accepts(char p, int16_t key);

// The field's rights levels (flags & FIELD_LEVELS) against user_level.
int16_t field_levels(const FormField* f);
bool field_may_visit(const FormField* f);
bool field_may_change(const FormField* f);

// Whether form is a live form with at least one field; when not, form_error
// says why (FORM_ERR_BAD_FORM, FORM_ERR_NO_FIELDS).
bool form_has_fields(const Form* form);

// A new empty form (name cut to 31 characters), or null with form_error 1.
Form* form_create(const char* name);

// Adds a field: 0, or -1 with form_error set. form null = current_form
// (made on first use); window -1 = the active window.
int16_t field_add(Form* form, WindowHandle window, int16_t row, int16_t column, void* value,
                  const char* picture, FieldValidate validate, const char* message,
                  const char* help, int16_t active_attribute, int16_t inactive_attribute,
                  int16_t max_width, int16_t flags, PickItem* pick_list, FieldCallback on_entry,
                  FieldCallback on_exit);

// A field of the current form in the active window with default_field_flags.
int16_t text_field_add(int16_t row, int16_t column, char* buffer, const char* picture);

// Runs current_form, then frees its fields: the run's result, or -1 with
// form_error 3 when there is no current form.
int16_t form_run_current();

// Frees every field with its buffer and any picture made at setup: 0, or -1
// with form_error 2 (bad form) or 8 (no fields).
int16_t form_free_fields(Form* form);

// Shows the field (window 0 = the active window) with attr, its buffer shown
// from the scroll offset; literal picture characters go into the buffer.
void field_show(FormField* f, WindowHandle window, int16_t attr, int16_t scroll);

// Prints width characters of the buffer from offset at the field's place in
// its window with attr, leaving that window's cursor where it was.
void field_print_span(const FormField* f, int16_t offset, int16_t attr);

// The field as a visit shows it: the span from 0 (text) or the formatted
// number (numeric layout).
void field_display(FormField* f, int16_t attr);

} // namespace mk52
