// The text field editor: a line editor confined to the editable positions of
// the field's picture, with insert and overwrite typing and sideways
// scrolling inside the field's width. Refused keys beep.
#pragma once

#include "forms/form.h"

#include <cstdint>

namespace mk52 {

// Edits the field until an ending key (prev_field, next_field, page_up,
// page_down, escape, accept, Return) and returns it; 0 with form_error 7 for
// a bad field. hint: -1, or the 1-based buffer position to start at.
int16_t text_field_edit(Form* form, FormField* f, int16_t hint);

// The keys that end a field's edit, in the text and the numeric editor.
bool field_ending_key(int16_t key);

} // namespace mk52
