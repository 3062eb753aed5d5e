#include "panel/run_control.h"

#include "engine/calc_run.h"
#include "input/keyboard.h"
#include "panel/calc_keys.h"
#include "panel/sound.h"
#include "platform/dos.h"

namespace mk52 {

namespace {

// Look at the input when this much running time has passed, and in any case
// after this many slices (a clock that does not move still gets looks).
constexpr uint32_t LOOK_EVERY_MS = 10;
constexpr uint32_t LOOK_EVERY_SLICES = 16;

} // namespace

RunEnd run_stoppable(CalcState& s) {
    // Keys that arrive during the run are held here and pushed back only
    // afterwards: pushed at once they would be seen again at the next look.
    KeyCode held[PENDING_KEYS_MAX];
    int held_count = 0;
    PressPosition press;
    RunEnd end = RunEnd::Finished;
    uint32_t last_look = dos_clock_ms();
    uint32_t slices = 0;

    StepResult result = STEP_OK;
    while (end == RunEnd::Finished && !calc_run_budget(s, RUN_SLICE_STEPS, &result)) {
        const uint32_t now = dos_clock_ms();
        if (++slices < LOOK_EVERY_SLICES && now - last_look < LOOK_EVERY_MS) continue;
        slices = 0;
        last_look = now;
        // The window-move hot key is an ordinary key during a look: key_read
        // would take it and then wait for the next key, holding the run up.
        // Held and handed back with the others, it is taken after the run.
        const int16_t moving = key_hold_window_move(1);
        KeyCode k = 0;
        while (end == RunEnd::Finished && (k = poll_calc_key(press)) != 0) {
            if (k == 'G' || k == KEY_ESC)
                end = RunEnd::Stopped;
            else if (held_count < PENDING_KEYS_MAX)
                held[held_count++] = k;
            // A key beyond the queue's room is lost, as a full queue loses it.
        }
        key_hold_window_move(moving);
    }
    // The stopping key is acknowledged like any accepted key; the held ones
    // are acknowledged when the key loop reads them.
    if (end != RunEnd::Finished) {
        // A С/П code ends number entry; a stop by key does the same, so that
        // the next digit typed starts a new number.
        s.entry_pos = ENTRY_DONE;
        key_click();
    }
    for (int i = 0; i < held_count; ++i)
        key_push(held[i]);
    return end;
}

} // namespace mk52
