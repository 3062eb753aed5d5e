#include "panel/key_loop.h"

#include "engine/calc_step.h"
#include "engine/instruction_table.h"
#include "engine/ppzu.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "panel/calc_keys.h"
#include "panel/display.h"
#include "panel/key_table.h"
#include "panel/program_files.h"
#include "panel/run_control.h"
#include "panel/sound.h"
#include "window/windows.h"

#include <cmath>
#include <cstring>

namespace mk52 {

namespace {

// A two-way switch (0 or 2) moved to its other position; anything else is
// taken for the first.
template <typename Switch> Switch toggled(Switch value) {
    return value == Switch{} ? static_cast<Switch>(2) : Switch{};
}

int16_t stepped(int16_t value) {
    return value >= 2 || value < 0 ? 0 : static_cast<int16_t>(value + 1);
}

Prefix prefix_of(const PanelState& p) {
    if (p.prefix_f == Flag::On) return Prefix::F;
    if (p.prefix_k == Flag::On) return Prefix::K;
    return Prefix::None;
}

void clear_prefixes(PanelState& p) {
    p.prefix_f = p.prefix_k = Flag::Off;
}

// Hands the key back so that the next pass reads it, ahead of any keys still
// waiting: those a run held back were typed before it, and key_push would
// queue it behind them. A full queue loses it, as key_push would.
void hand_back_first(KeyCode k) {
    key_push_front(k);
}

// ↑↓ keyed in automatic mode works on the program memory, as it does in a
// program and in a single step: a write stores the program as keyed in and a
// read fills the program memory that programming mode shows and С/П runs.
// Executed on the live state's own scratch copy, a write would store that
// stale copy and a read would be thrown away by the next run. The live state
// gives everything else (switch, address register, R15) and takes the
// result. The code stands in the last cell, which no transfer reaches, so
// cell 0 is not touched by the key itself.
void transfer_on_program_memory(PanelState& p) {
    CalcState& live = p.live_state;
    uint8_t* memory = p.program_state.program;
    std::memcpy(live.program, memory, PROGRAM_SIZE - 1);
    live.program[PROGRAM_SIZE - 1] = CODE_PPZU_TRANSFER;
    live.pc = PROGRAM_SIZE - 1;
    calc_step(live);
    std::memcpy(memory, live.program, PROGRAM_SIZE - 1);
}

// Two digits set the program address 0..99; anything else is refused.
void address_entry(PanelState& p) {
    int address = 0;
    for (int i = 0; i < 2; ++i) {
        const KeyCode k = read_calc_key();
        if (k < '0' || k > '9') {
            sound_refusal();
            return;
        }
        address = address * 10 + (k - '0');
    }
    p.program_state.pc = static_cast<uint16_t>(address);
}

// A register family code: the next key names the register, else refusal
// with the prefix kept.
void register_code(PanelState& p, uint8_t base) {
    const int16_t r = register_of_key(read_calc_key());
    if (r < 0) {
        sound_refusal();
        return;
    }
    clear_prefixes(p);
    p.code = static_cast<uint8_t>(base + r);
    store_or_execute(p, p.code);
}

// The function keys: true when key was one (the loop then skips the redraw).
bool function_key(PanelState& p, KeyCode key) {
    switch (key) {
    case KEY_F1:
    case KEY_F5:
    case KEY_F6:
        return true;
    case KEY_F3:
    case KEY_F4: {
        // The dialog is drawn over the face and taken away again: a pointer
        // left drawn meanwhile would keep a cell of the dialog and put it
        // back on the face when it next moves.
        const bool mouse = mouse_state().mouse_present != 0;
        if (mouse) mouse_hide();
        if (key == KEY_F3)
            save_program(p.program_state);
        else
            load_program(p.program_state);
        if (mouse) mouse_show();
        return true;
    }
    default:
        return false;
    }
}

bool panel_toggle(PanelState& p, KeyCode key) {
    switch (key) {
    case 'D':
        p.display_switch = toggled(p.display_switch);
        return true;
    case 'O':
        p.power_switch = toggled(p.power_switch);
        return true;
    case 'N':
        ppzu_set_bank(toggled(ppzu_bank()));
        return true;
    default:
        return false;
    }
}

// One translated key.
void act_on(PanelState& p, KeyCode key) {
    const bool programming = p.live_state.prog_mode == ProgMode::Programming;
    const Prefix prefix = prefix_of(p);
    const Translation t = translate_key(key, prefix, programming);
    CalcState& program = p.program_state;
    CalcState& live = p.live_state;

    switch (t.action) {
    case KeyAction::Refuse:
        sound_refusal();
        break;
    case KeyAction::Code:
        clear_prefixes(p);
        p.code = t.code;
        store_or_execute(p, t.code);
        break;
    case KeyAction::RegisterCode:
        register_code(p, t.code);
        break;
    case KeyAction::ClearF:
        clear_prefixes(p);
        break;
    case KeyAction::SetF:
        p.prefix_f = Flag::On;
        p.prefix_k = Flag::Off;
        break;
    case KeyAction::SetK:
        p.prefix_k = Flag::On;
        p.prefix_f = Flag::Off;
        break;
    case KeyAction::AutoMode:
        clear_prefixes(p);
        live.prog_mode = ProgMode::Automatic;
        break;
    case KeyAction::ProgMode:
        clear_prefixes(p);
        live.prog_mode = ProgMode::Programming;
        break;
    case KeyAction::EnterExponent:
        enter_exponent(p);
        break;
    case KeyAction::RunProgram:
        run_program(p);
        break;
    case KeyAction::AddressEntry:
        address_entry(p);
        break;
    case KeyAction::AddressZero:
        program.pc = 0;
        break;
    case KeyAction::SingleStep:
        single_step(p);
        break;
    // Nothing wraps the address here; the programming display does, and the
    // engine refuses to step outside program memory.
    case KeyAction::AddressForward:
        ++program.pc;
        break;
    case KeyAction::AddressBack:
        --program.pc;
        break;
    case KeyAction::StepPpzuMode:
        live.ppzu_mode = stepped(live.ppzu_mode);
        break;
    case KeyAction::StepAngleMode:
        live.angle_mode = stepped(live.angle_mode);
        break;
    case KeyAction::ToggleDp:
        live.dp_switch = toggled(live.dp_switch);
        break;
    }
}

} // namespace

void store_or_execute(PanelState& p, uint8_t code) {
    if (p.live_state.prog_mode == ProgMode::Programming) {
        CalcState& s = p.program_state;
        // The redraw before every key has wrapped the address; the mask only
        // keeps a caller that skipped it inside program memory.
        s.program[s.pc % PROGRAM_SIZE] = code;
        s.pc = static_cast<uint16_t>(s.pc % PROGRAM_SIZE + 1);
        return;
    }
    CalcState& live = p.live_state;
    echo_code(p, code);
    if (code == CODE_PPZU_TRANSFER) {
        transfer_on_program_memory(p);
        return;
    }
    live.pc = 0;
    live.program[0] = code;
    calc_step(live);
}

void enter_exponent(PanelState& p) {
    int e = 0;
    for (;;) {
        show_exponent(p, e);
        const KeyCode k = read_calc_key();
        if (k >= '0' && k <= '9') {
            e = (10 * e + (k - '0')) % 100;
            continue;
        }
        hand_back_first(k);
        p.live_state.x *= std::pow(10.0, static_cast<double>(e));
        return;
    }
}

void run_program(PanelState& p) {
    CalcState& program = p.program_state;
    copy_run_fields(program, p.live_state);
    program.run_limit = RUN_LIMIT_FULL;
    run_stoppable(program);
    p.live_state = program;
}

void single_step(PanelState& p) {
    copy_working_fields(p.program_state, p.live_state);
    calc_step(p.program_state);
    copy_working_fields(p.live_state, p.program_state);
}

void key_loop(PanelState& p) {
    bool redraw = true;
    for (;;) {
        if (redraw) redraw_panel(p);
        redraw = true;
        const KeyCode k = read_calc_key();
        if (k == KEY_ESC) {
            key_click_finish(); // the quitting key is heard too
            return;
        }
        echo_key(p, k);
        if (panel_toggle(p, k)) continue;
        if (function_key(p, k)) {
            // As the end of a redraw leaves it, without redrawing.
            win_select(p.face_window);
            if (mouse_state().mouse_present != 0) mouse_show();
            redraw = false;
            continue;
        }
        act_on(p, k);
        // An ↑↓ (keyed or in the run) that could not reach the ППЗУ file
        // is refused aloud: its bytes are not kept.
        if (ppzu_take_unkept() > 0) sound_refusal();
    }
}

} // namespace mk52
