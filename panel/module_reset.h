// The one list of every module's reset, bottom layer first: start-up runs it,
// and the panel tests run it before each test, so that a second run in the
// same process starts exactly like the first.
#pragma once

namespace mk52 {

// Keyboard, mouse, window output, windows, window move, video, ППЗУ, random
// numbers, forms and panel back to their start values.
void modules_reset();

} // namespace mk52
