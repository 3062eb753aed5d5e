// Helpers shared by the forms library's own files; not for other folders.
#pragma once

#include "forms/form.h"

namespace mk52 {

// The forms state, to change.
FormsState& forms_own_state();

} // namespace mk52
