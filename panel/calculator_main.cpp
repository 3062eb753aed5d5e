#include "panel/calculator_main.h"

#include "engine/ppzu.h"
#include "input/mouse.h"
#include "panel/face.h"
#include "panel/key_loop.h"
#include "panel/module_reset.h"
#include "panel/panel_state.h"
#include "panel/start_up.h"
#include "platform/files.h"
#include "platform/stdout.h"
#include "window/video.h"
#include "window/windows.h"

namespace mk52 {

void panel_start_up(PanelState& p) {
    modules_reset();
    mouse_init();
    mouse_show();
    mouse_hide(); // the pointer stays hidden while the screen is built

    vid_init(0);
    draw_face(p);

    // Both calculators as at power-on: everything 0, entry_pos ENTRY_DONE,
    // automatic mode, bank 1.
    panel_reset_calculators(p);
    ppzu_set_bank(0);

    // Without a usable image the ППЗУ works on memory, and the user is told
    // why it is not kept (again on standard error at exit).
    if (!ppzu_open(PPZU_FILE_NAME)) ppzu_use_memory();
    if (!ppzu_problem().empty()) stdout_write(ppzu_problem() + "\n");

    if (mouse_state().mouse_present != 0) mouse_show();
}

void panel_shut_down() {
    mouse_hide();
    mouse_shutdown();
    ppzu_close();
    file_close_all();
    win_shutdown(1);
}

int calculator_main(const CalcState* program_state) {
    PanelState& p = panel_state();
    panel_start_up(p);
    if (program_state != nullptr) p.program_state = *program_state;
    key_loop(p);
    panel_shut_down();
    return 0;
}

} // namespace mk52
