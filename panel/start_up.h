// The program's two ends around the key loop, apart so that the tests can
// look at the screen before shutdown clears it.
#pragma once

#include "panel/panel_state.h"

namespace mk52 {

// Every module back to its start values, then mouse, screen, the six windows
// of the face, both calculators cleared and the ППЗУ file opened.
void panel_start_up(PanelState& p);

// Mouse off, ППЗУ and every other file closed, every window closed and the
// cursor parked at row 23, column 0.
void panel_shut_down();

} // namespace mk52
