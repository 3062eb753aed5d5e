// The form driver and the field visit.
#include "forms/form_run.h"

#include "forms/message.h"
#include "forms/numeric.h"
#include "forms/pick_list.h"
#include "forms/text_edit.h"
#include "input/keyboard.h"
#include "window/windows.h"

#include <cstring>

namespace mk52 {

namespace {

// A chosen item's text into a text field, as far as both reach, the rest of
// the buffer blank.
void place_text_choice(FormField* f, const char* choice) {
    char* buf = f->buffer;
    const std::size_t length = std::strlen(buf);
    std::size_t q = 0;
    if (choice != nullptr) {
        for (; q < length && choice[q] != '\0'; ++q) {
            buf[q] = choice[q];
        }
    }
    for (; q < length; ++q) {
        buf[q] = ' ';
    }
}

bool list_has_items(const PickItem* header) {
    return header != nullptr && header->magic == PICK_ITEM_MAGIC && header->next != nullptr;
}

// Runs the field's pick list until it settles. True when the visit is over
// with *key; false when the user goes on to the editor.
bool visit_pick_list(FormField* f, int16_t* key) {
    const KeyBindings& kb = key_bindings();
    for (;;) {
        PickItem* item = nullptr;
        const int16_t r = pick_list_run(f->pick_list, &item);
        if (r > 0) {
            const char* choice = item != nullptr ? item->choice : nullptr;
            if (f->numeric_layout) {
                numeric_place_choice(f, choice);
            } else {
                place_text_choice(f, choice);
            }
            *key = KEY_RETURN;
            return true;
        }
        switch (r) {
        case PICK_OTHER_KEY:
            if ((f->flags & FIELD_FLUSH_TYPEAHEAD) != 0) {
                while (key_available()) {
                    key_read();
                }
                continue;
            }
            return false;
        case PICK_NEXT_FIELD:
            *key = kb.next_field;
            return true;
        case PICK_PREV_FIELD:
            *key = kb.prev_field;
            return true;
        case PICK_ESCAPE:
            *key = kb.escape;
            return true;
        default:
            continue; // the list's accept: offer it again
        }
    }
}

// Follows prev from f while the fields share f's window: the last field of
// that run, going backwards.
FormField* run_start(FormField* f) {
    while (f->prev != nullptr && f->prev->window == f->window) {
        f = f->prev;
    }
    return f;
}

} // namespace

int16_t field_visit(Form* form, FormField* f) {
    if (f == nullptr || f->magic != FIELD_MAGIC) {
        form_error = FORM_ERR_BAD_FORM;
        return 0;
    }
    if (!field_may_visit(f)) {
        form_error = FORM_ERR_NO_VISIT;
        return 0;
    }
    // A field whose setup failed stays appended but has nothing to edit: it
    // is passed over like one the rights forbid.
    if (f->buffer == nullptr || f->picture == nullptr) {
        form_error = FORM_ERR_BAD_FIELD;
        return 0;
    }
    const KeyBindings& kb = key_bindings();
    if (f->on_entry != nullptr) {
        f->on_entry(form);
    }
    f->current_attribute = f->active_attribute;
    field_display(f, f->current_attribute);

    int16_t key = 0;
    bool done = false;
    if (list_has_items(f->pick_list)) {
        done = visit_pick_list(f, &key);
    }
    if (!done) {
        int16_t hint = -1;
        for (;;) {
            key = f->numeric_layout ? numeric_field_edit(form, f) : text_field_edit(form, f, hint);
            if (f->validate == nullptr || key == kb.escape || key == kb.accept) {
                break;
            }
            const int16_t verdict = f->validate(f->buffer, form);
            if (verdict == 0) {
                break;
            }
            hint = verdict;
        }
    }

    f->current_attribute = f->inactive_attribute;
    if (f->on_exit != nullptr) {
        f->on_exit(form);
    }
    field_display(f, f->inactive_attribute);
    return key;
}

void form_store_back(Form* form) {
    for (FormField* f = form->first_field; f != nullptr; f = f->next_added) {
        if (f->magic != FIELD_MAGIC) {
            return;
        }
        if (f->buffer == nullptr) {
            continue; // its setup failed: nothing to store
        }
        if ((f->flags & FIELD_TEXT) != 0) {
            if (f->value != nullptr) {
                // The buffer was copied from this variable, so it fits.
                std::memcpy(f->value, f->buffer, std::strlen(f->buffer) + 1);
            }
        } else {
            numeric_store_back(f);
        }
    }
}

// NOLINTNEXTLINE(readability-function-size): the field loop and its exits share the form's locals
int16_t form_run(Form* form) {
    if (!form_has_fields(form)) return -1;
    form->current_field = form->first_field;
    FormField* before = nullptr;
    for (FormField* f = form->first_field; f != nullptr; f = f->next_added) {
        if (f->magic != FIELD_MAGIC) {
            form_error = FORM_ERR_BAD_FIELD;
            return -1;
        }
        f->prev = before;
        f->next = f->next_added;
        before = f;
    }

    const KeyBindings& kb = key_bindings();
    const WindowTable& table = win_table();
    const WindowHandle remembered = table.active_window;
    bool forward = true;

    while (form->current_field != nullptr) {
        FormField* f = form->current_field;
        if (f->magic != FIELD_MAGIC) {
            form_error = FORM_ERR_BAD_FIELD;
            return -1;
        }
        if (table.open_count > 0 && f->window > 0) {
            win_select(f->window);
        }
        const char* kept_help = keyboard_state().help_context;
        if (f->message != nullptr) {
            message_show(f->message, -1);
        }
        if (f->help != nullptr) {
            key_set_help_context(f->help);
        }
        int16_t result = field_visit(form, f);
        if (f->message != nullptr) {
            message_show(" ", -1);
        }
        if (f->help != nullptr) {
            key_set_help_context(kept_help);
        }
        const bool passed_over = result == 0;
        if (passed_over) {
            // A field that may not be visited is passed over in the
            // direction the run was going.
            result = forward ? KEY_RETURN : kb.prev_field;
        }
        form->result = result;

        if (result == kb.escape || result == kb.accept) {
            form->current_field = nullptr;
        } else if (result == kb.prev_field) {
            if (f->prev != nullptr) {
                form->current_field = f->prev;
                forward = false;
            } else {
                // Passing backwards over the first field would visit it
                // again and again: turn round instead.
                forward = passed_over;
            }
        } else if (result == KEY_RETURN) {
            form->current_field = f->next;
            forward = true;
        } else if (result == kb.next_field) {
            if (f->next != nullptr) {
                form->current_field = f->next;
            }
            forward = true;
        } else if (result == kb.page_down) {
            FormField* g = f;
            while (g != nullptr && g->window == f->window) {
                g = g->next;
            }
            if (g == nullptr) {
                beep();
            } else {
                form->current_field = g;
            }
            forward = true;
        } else if (result == kb.page_up) {
            FormField* g = run_start(f)->prev;
            if (g == nullptr) {
                beep();
            } else {
                form->current_field = run_start(g);
            }
            forward = true;
        }
        // Any other key visits the same field again.
    }

    ++form->run_count;
    if (form->result != kb.escape) {
        form_store_back(form);
    }
    if (remembered > 0) {
        win_select(remembered);
    }
    return form->result;
}

int16_t form_run_current() {
    Form* form = forms_state().current_form;
    if (form == nullptr) {
        form_error = FORM_ERR_NO_CURRENT;
        return -1;
    }
    const int16_t result = form_run(form);
    form_free_fields(form);
    return result;
}

} // namespace mk52
