// Forms and fields: creation, text setup, showing and freeing.
#include "forms/form.h"

#include "forms/internal.h"
#include "forms/numeric.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace mk52 {

namespace {

// Builds forms as singly linked lists of heap-allocated fields, shows the fields and frees them,
// with one static state object shared by the whole library. A field is appended to its form first
// and then given a buffer and picture by text or numeric setup, so later code has to cope with
// fields that have neither. Showing a field writes the picture's literal characters into the
// buffer, while repainting only prints what is there. Failures set form_error, but a success does
// not clear it, so look at the return value first.
FormsState g_forms;

void free_field(FormField* f) {
    // Either pointer may still be null when setup failed part way; free accepts null, and the
    // picture is tested before it is compared.
    std::free(f->buffer);
    // A picture the caller passed is the caller's; only one made here is ours.
    if (f->picture != nullptr && f->picture != f->caller_picture) {
        std::free(const_cast<char*>(f->picture));
    }
    f->magic = 0;
    delete f;
}

// Text setup: the buffer is a copy of the caller's text, so the field has as
// many positions as that text has characters.
int16_t text_setup(FormField* f) {
    const char* text = static_cast<const char*>(f->value);
    f->buffer = strdup(text != nullptr ? text : "");
    if (f->buffer == nullptr) {
        form_error = FORM_ERR_MEMORY;
        return -1;
    }
    const std::size_t buffer_length = std::strlen(f->buffer);
    // An empty caller picture counts as none: it would leave the field
    // without a single position.
    if (f->caller_picture != nullptr && f->caller_picture[0] != '\0') {
        f->picture = f->caller_picture;
    } else {
        char* made = static_cast<char*>(std::malloc(buffer_length + 1));
        if (made == nullptr) {
            form_error = FORM_ERR_MEMORY;
            return -1;
        }
        // An 'x' at each position accepts any key from 32 to 255, so without a picture the text is
        // editable over its whole length.
        std::memset(made, 'x', buffer_length);
        made[buffer_length] = '\0';
        f->picture = made;
    }
    // A single '#' moves even a text field to the numeric routines for showing and editing,
    // whatever its flags say.
    f->numeric_layout = std::strchr(f->picture, '#') != nullptr ? 1 : 0;
    // The width is the smallest of picture length, text length and max_width. Text "ABCDE" with
    // picture "999" gives 3, and max_width 2 cuts that to 2; the buffer keeps all five characters.
    std::size_t width = std::strlen(f->picture);
    if (buffer_length < width) {
        width = buffer_length;
    }
    if (f->max_width >= 0 && width > static_cast<std::size_t>(f->max_width)) {
        width = static_cast<std::size_t>(f->max_width);
    }
    f->width = static_cast<int16_t>(width > 0x7FFF ? 0x7FFF : width);
    return 0;
}

} // namespace

const FormsState& forms_state() {
    return g_forms;
}
// The writable view of the same object that forms_state() exposes as const, so changes made here
// show through references already handed out.
FormsState& forms_own_state() {
    return g_forms;
}

void forms_set_user_level(int16_t level) {
    g_forms.user_level = level;
}
void forms_set_insert_mode(int16_t insert) {
    g_forms.insert_mode = insert;
}

void forms_reset() {
    if (g_forms.current_form != nullptr) {
        form_free_fields(g_forms.current_form);
        g_forms.current_form->magic = 0;
        delete g_forms.current_form;
    }
    // Assigned in place, after the form is deleted, so references to the state stay valid and
    // current_form is null again.
    g_forms = FormsState{};
    // Freeing a current form that has no fields leaves FORM_ERR_NO_FIELDS behind, so the error is
    // cleared last.
    form_error = 0;
}

bool picture_editable(char p) {
    return p == '9' || p == 'A' || p == 'a' || p == 'X' || p == 'x' || p == '#';
}

bool picture_accepts(char p, int16_t key) {
    const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
    switch (p) {
    case '9':
        return key >= '0' && key <= '9';
    case 'A':
    case 'a':
        return letter;
    case 'X':
    case 'x':
        return key >= 32 && key <= 255;
    default:
        return false; // '#' takes nothing in a text editor; literals take nothing
    }
}

// The two digits are decimal, not hex nibbles: flags 0x0823 masks to 0x23, which is 35, so level 3
// to change and 5 to visit.
int16_t field_levels(const FormField* f) {
    return static_cast<int16_t>(f->flags & FIELD_LEVELS);
}

// Either digit is enough, so a user who may change a field may also visit it. With levels 35, user
// 40 passes on the tens (4 >= 3) although 0 < 5, and user 29 passes on the units.
bool field_may_visit(const FormField* f) {
    const int16_t levels = field_levels(f);
    const int16_t user = g_forms.user_level;
    return user % 10 >= levels % 10 || user / 10 >= levels / 10;
}

// Only the tens digit counts: with levels 35, user 30 may change the field and user 29 may only
// visit it.
bool field_may_change(const FormField* f) {
    return g_forms.user_level / 10 >= field_levels(f) / 10;
}

Form* form_create(const char* name) {
    Form* form = new (std::nothrow) Form{};
    if (form == nullptr) {
        form_error = FORM_ERR_MEMORY;
        return nullptr;
    }
    if (name != nullptr) {
        std::strncpy(form->name, name, FORM_NAME_MAX);
        form->name[FORM_NAME_MAX] = '\0';
    }
    form->magic = FORM_MAGIC;
    return form;
}

int16_t field_add(Form* form, WindowHandle window, int16_t row, int16_t column, void* value,
                  const char* picture, FieldValidate validate, const char* message,
                  const char* help, int16_t active_attribute, int16_t inactive_attribute,
                  int16_t max_width, int16_t flags, PickItem* pick_list, FieldCallback on_entry,
                  FieldCallback on_exit) {
    // The form made here stays current even if adding the field then fails, and later calls with a
    // null form append to it.
    if (form == nullptr) {
        if (g_forms.current_form == nullptr) {
            g_forms.current_form = form_create(nullptr);
            if (g_forms.current_form == nullptr) {
                return -1;
            }
        }
        form = g_forms.current_form;
    }
    if (form->magic != FORM_MAGIC) {
        form_error = FORM_ERR_BAD_FORM;
        return -1;
    }
    FormField* f = new (std::nothrow) FormField{};
    if (f == nullptr) {
        form_error = FORM_ERR_MEMORY;
        return -1;
    }
    f->magic = FIELD_MAGIC;
    // Linked in before setup runs, so the form owns the field from here on. If setup fails, the
    // field stays in the list and form_free_fields releases it with whatever it had allocated.
    if (form->first_field == nullptr) {
        form->first_field = f;
    } else {
        form->last_field->next_added = f;
    }
    form->last_field = f;

    const WindowTable& table = win_table();
    if (window == -1) {
        window = table.open_count > 0 ? table.active_window : 0;
    }
    f->window = window;
    f->row = row;
    f->column = column;
    f->value = value;
    f->caller_picture = picture;
    f->max_width = max_width;
    f->flags = flags;
    f->pick_list = pick_list;
    f->on_entry = on_entry;
    f->on_exit = on_exit;
    f->validate = validate;
    f->message = message;
    f->help = help;

    // FIELD_TEXT wins when numeric flags are set as well; without it the field goes to numeric
    // setup.
    const int16_t setup = (flags & FIELD_TEXT) != 0 ? text_setup(f) : numeric_setup(f);
    if (setup != 0) {
        return -1;
    }

    // With no open window to take defaults from, the attributes fall back to 0x07 and 0x70.
    const Window* w = win_is_open(window) ? win_record(window) : nullptr;
    f->inactive_attribute = inactive_attribute != DEFAULT_ATTRIBUTE ? inactive_attribute
                            : w != nullptr                          ? w->field_attr
                                                                    : 0x07;
    f->active_attribute = active_attribute != DEFAULT_ATTRIBUTE ? active_attribute
                          : w != nullptr                        ? w->select_attr
                                                                : 0x70;
    f->current_attribute = f->inactive_attribute;
    field_show(f, table.open_count > 0 ? window : 0, f->inactive_attribute, 0);
    return 0;
}

int16_t text_field_add(int16_t row, int16_t column, char* buffer, const char* picture) {
    return field_add(nullptr, -1, row, column, buffer, picture, nullptr, nullptr, nullptr,
                     DEFAULT_ATTRIBUTE, DEFAULT_ATTRIBUTE, -1, g_forms.default_field_flags, nullptr,
                     nullptr, nullptr);
}

bool form_has_fields(const Form* form) {
    if (form == nullptr || form->magic != FORM_MAGIC) {
        form_error = FORM_ERR_BAD_FORM;
        return false;
    }
    if (form->first_field == nullptr) {
        form_error = FORM_ERR_NO_FIELDS;
        return false;
    }
    return true;
}

int16_t form_free_fields(Form* form) {
    if (!form_has_fields(form)) return -1;
    FormField* f = form->first_field;
    while (f != nullptr) {
        // The link is read before the field that holds it is deleted.
        FormField* next = f->next_added;
        free_field(f);
        f = next;
    }
    // The form itself lives on, and field_add tests first_field to decide whether to append, so
    // stale pointers here would make it write into a freed field.
    form->first_field = nullptr;
    form->last_field = nullptr;
    form->current_field = nullptr;
    return 0;
}

void field_print_span(const FormField* f, int16_t offset, int16_t attr) {
    if (f->buffer == nullptr || offset < 0) {
        return;
    }
    const std::size_t length = std::strlen(f->buffer);
    const OutputState& out = output_state();
    if (win_is_open(f->window)) {
        const Window* w = win_record(f->window);
        // Copied out before the cursor moves, because the record's own values change with it.
        const int16_t keep_row = w->cursor_row;
        const int16_t keep_col = w->cursor_col;
        win_set_cursor(f->window, f->row, f->column);
        win_set_cursor_follow(0);
        // Two limits apply: the width on screen and the end of the buffer, so a large offset
        // prints fewer characters or none and does not blank the remaining cells.
        for (int16_t i = 0; i < f->width && static_cast<std::size_t>(offset + i) < length; ++i) {
            win_putc_in(f->window, static_cast<uint8_t>(f->buffer[offset + i]), attr);
        }
        win_set_cursor_follow(1);
        win_set_cursor(f->window, keep_row, keep_col);
        win_sync(win_table().active_window);
    } else {
        // No window of its own: straight through the screen cursor.
        const int16_t keep_row = out.screen_row;
        const int16_t keep_col = out.screen_col;
        win_goto(f->row, f->column);
        for (int16_t i = 0; i < f->width && static_cast<std::size_t>(offset + i) < length; ++i) {
            win_putc(static_cast<uint8_t>(f->buffer[offset + i]), attr);
        }
        win_goto(keep_row, keep_col);
    }
}

void field_show(FormField* f, WindowHandle window, int16_t attr, int16_t scroll) {
    if (f == nullptr || f->magic != FIELD_MAGIC || f->buffer == nullptr || f->picture == nullptr) {
        form_error = FORM_ERR_BAD_FIELD;
        return;
    }
    // Numeric layouts ignore the scroll offset.
    if (f->numeric_layout) {
        numeric_field_show(f, window, attr);
        return;
    }
    win_set_cursor_follow(0);
    const bool in_window = window != 0 && win_is_open(window);
    if (in_window) {
        win_set_cursor(window, f->row, f->column);
    } else {
        win_goto(f->row, f->column);
    }
    // Literals are stamped over the whole common length, beyond the visible width too, since the
    // buffer is what gets stored back. Picture "99/99" over "12 34" gives "12/34". Stopping at the
    // shorter string keeps the terminator intact.
    for (int16_t j = 0; f->picture[j] != '\0' && f->buffer[j] != '\0'; ++j) {
        if (!picture_editable(f->picture[j])) {
            f->buffer[j] = f->picture[j];
        }
        if (j < f->width) {
            const uint8_t ch = static_cast<uint8_t>(f->buffer[j]);
            if (in_window) {
                win_putc_in(window, ch, attr);
            } else {
                win_putc(ch, attr);
            }
        }
    }
    win_set_cursor_follow(1);
    if (in_window) {
        win_sync(win_table().active_window);
    }
    // The loop above painted from position 0; this repaints from the scroll offset, in the field's
    // own window rather than the one passed in.
    field_print_span(f, scroll, attr);
    win_goto(f->row, f->column);
}

// Unlike field_show, this stamps no literals and returns without setting form_error when setup
// left the field incomplete.
void field_display(FormField* f, int16_t attr) {
    if (f->buffer == nullptr || f->picture == nullptr) {
        return;
    }
    if (f->numeric_layout) {
        numeric_print(f, f->window, attr);
    } else {
        field_print_span(f, 0, attr);
    }
}

} // namespace mk52
