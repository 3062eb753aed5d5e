#include "panel/module_reset.h"

#include "engine/ppzu.h"
#include "engine/random.h"
#include "forms/form.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "panel/panel_state.h"
#include "window/move.h"
#include "window/output.h"
#include "window/video.h"
#include "window/windows.h"

namespace mk52 {

void modules_reset() {
    keyboard_reset();
    mouse_reset();
    output_reset();
    win_reset();
    // Start-up used to leave out the window move: its keyboard connection
    // and its own flag (set by a move cut short) outlived the run.
    win_move_reset();
    vid_reset();
    ppzu_reset();
    random_reset();
    forms_reset();
    panel_reset();
}

} // namespace mk52
