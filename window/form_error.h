// The code of the last failure of the forms and of the window system. It
// lives down here so that the forms, above the window system, share it
// without the window system depending on them.
#pragma once

#include <cstdint>

namespace mk52 {

extern int16_t form_error;

} // namespace mk52
