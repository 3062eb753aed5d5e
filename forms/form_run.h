// Running a form: the driver visits one field after another, following the
// key with which each visit ended, and stores every field back into its
// variable when the run ends other than by Esc.
#pragma once

#include "forms/form.h"

#include <cstdint>

namespace mk52 {

// The key that ended the run (also left in form->result), or -1 with
// form_error 2 (bad form), 8 (no fields) or 7 (a corrupt field met).
int16_t form_run(Form* form);

// One visit: active colours, the pick list if any, the editor until the
// field's validation accepts, resting colours again. The ending key; 0 with
// form_error 2 (not a field) or 6 (the rights forbid the visit).
int16_t field_visit(Form* form, FormField* f);

// Every field's buffer into its variable, in the order of adding.
void form_store_back(Form* form);

} // namespace mk52
