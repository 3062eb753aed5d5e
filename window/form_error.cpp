#include "window/form_error.h"

namespace mk52 {

int16_t form_error = 0;

} // namespace mk52
