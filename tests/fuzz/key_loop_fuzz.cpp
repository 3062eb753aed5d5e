// The whole front panel on the headless host, from start-up to Esc, driven
// by an arbitrary stream of console bytes (so any KeyCode, extended keys
// included), mouse reports anywhere (off the screen too) and pauses, on any
// adapter, with the ППЗУ file missing, valid or damaged and a few program
// files beside it. The script ends in Esc, and a run still going when the
// script is exhausted is stopped by Esc as a user would.
//
// Afterwards: the panel's record holds only values its switches and
// prefixes can have; the face, redrawn, is exactly the face a fresh start
// draws for the same state (no dialog or pointer left behind); the screen
// decodes; shutdown closes every window; a valid ППЗУ image is still 20005
// bytes with its trailer and a damaged one is untouched; every other file
// is one that was there before, unchanged, or a complete 262-byte save.
#include "engine/calc_state.h"
#include "engine/ppzu.h"
#include "input/mouse.h"
#include "panel/calc_keys.h"
#include "panel/display.h"
#include "panel/key_loop.h"
#include "panel/panel_state.h"
#include "panel/program_files.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/pc.h"
#include "platform/mouse_driver.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_dir.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_screen.h"
#include "window/windows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace mk52 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes program_file(int steps, uint8_t first) {
    Bytes b(MKC_HEADER, MKC_HEADER + MKC_HEADER_SIZE);
    for (int i = 0; i < steps; ++i)
        b.push_back(static_cast<uint8_t>(first + i));
    return b;
}

MachineConfig take_machine(FuzzInput& in) {
    const uint8_t b = take_u8(in);
    MachineConfig c;
    c.adapter = static_cast<Adapter>(b % 4);
    c.ega_switches = (b & 4) ? 1 : 0;
    c.char_height = (b & 8) ? 14 : 8;
    c.mouse_driver = (b & 0x10) == 0;
    c.multitasker = (b & 0x20) != 0;
    c.colour_40_columns = c.adapter == Adapter::Colour && (b & 0x40) != 0;
    return c;
}

// The script: console bytes, mouse reports and pauses.
void take_script(FuzzInput& in, HeadlessHost& host) {
    int items = 0;
    while (fuzz_left(in) > 0 && items++ < 1500) {
        const uint8_t op = take_u8(in);
        if (op < 0xD0) {
            const uint8_t byte = op < 0x80 ? op : take_u8(in);
            if (byte == '/') {
                // A typed name could then lead out of the scratch directory
                // (a save as "/etc/x.y"); the key ÷ is clicked instead.
                host.mouse_click(FACE_KEY_SCREEN_COLUMNS[FACE_KEY_COLUMNS - 1],
                                 FACE_KEY_SCREEN_ROWS[0]);
                continue;
            }
            host.type(std::string(1, static_cast<char>(byte)));
        } else if (op < 0xF0) {
            static const uint16_t conditions[] = {
                MOUSE_MOVED,         MOUSE_LEFT_PRESSED,   MOUSE_LEFT_RELEASED,
                MOUSE_RIGHT_PRESSED, MOUSE_RIGHT_RELEASED, MOUSE_LEFT_PRESSED | MOUSE_MOVED};
            const uint8_t where = take_u8(in);
            const int column = take_u8(in) % 80;
            const int row = take_u8(in) % 25;
            if (op < 0xE8) { // a click on a cell, as the face is used
                host.mouse_click(column, row);
            } else if (where < 0xE0) {
                host.mouse_report(conditions[op % 6], column * 8, row * 8);
            } else { // anywhere at all, in pixels
                host.mouse_report(conditions[op % 6], static_cast<int16_t>(take_u16(in)),
                                  static_cast<int16_t>(take_u16(in)));
            }
        } else {
            host.pause(take_u8(in) * (op & 0x0F) * 10u);
        }
    }
    host.type("\x1b");
}

struct Screen {
    std::vector<uint8_t> cells; // character, attribute
};

Screen snapshot(const HeadlessHost& host) {
    Screen s;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            s.cells.push_back(host.char_at(r, c));
            s.cells.push_back(host.attribute_at(r, c));
        }
    return s;
}

// The key and code echo at the top left show the last key, which a fresh
// start has not seen.
bool echo_cell(int row, int column) {
    return row == 3 && (column == 3 || column == 7 || column == 8);
}

bool same_face(const Screen& a, const Screen& b) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            if (echo_cell(r, c)) continue;
            const size_t i = (static_cast<size_t>(r) * 80 + static_cast<size_t>(c)) * 2;
            if (a.cells[i] != b.cells[i] || a.cells[i + 1] != b.cells[i + 1]) return false;
        }
    return true;
}

void check_state(const PanelState& p) {
    FUZZ_CHECK(p.prefix_f == Flag::Off || p.prefix_f == Flag::On);
    FUZZ_CHECK(p.prefix_k == Flag::Off || p.prefix_k == Flag::On);
    FUZZ_CHECK(!(p.prefix_f == Flag::On && p.prefix_k == Flag::On));
    FUZZ_CHECK(p.display_switch == DisplaySwitch::Decimal ||
               p.display_switch == DisplaySwitch::Hex);
    FUZZ_CHECK(p.power_switch == PowerSwitch::Off || p.power_switch == PowerSwitch::On);
    FUZZ_CHECK(ppzu_bank() == 0 || ppzu_bank() == 2);
    for (const CalcState* s : {&p.program_state, &p.live_state}) {
        FUZZ_CHECK(s->ret_depth >= 0 && s->ret_depth <= RETURN_STACK_DEPTH);
        FUZZ_CHECK(s->entry_pos >= 0);
        FUZZ_CHECK(s->prog_mode == ProgMode::Automatic || s->prog_mode == ProgMode::Programming);
    }
    const CalcState& live = p.live_state;
    FUZZ_CHECK(live.ppzu_mode >= 0 && live.ppzu_mode <= 2);
    FUZZ_CHECK(live.angle_mode >= 0 && live.angle_mode <= 2);
    FUZZ_CHECK(live.dp_switch == DpSwitch::D || live.dp_switch == DpSwitch::P);
}

void copy_calculator(const PanelState& from, PanelState& to) {
    static_cast<PanelCalculator&>(to) = from;
}

} // namespace
} // namespace mk52

using namespace mk52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InScratchDir here;
    FuzzInput in = fuzz_input(data, size);
    const MachineConfig config = take_machine(in);
    const uint8_t files = take_u8(in);

    // The ППЗУ image: missing, valid, with a damaged trailer, or short.
    const int image_kind = files % 4;
    Bytes image;
    if (image_kind != 0) {
        image.assign(PPZU_DATA_SIZE, 0);
        for (int32_t i = 0; i < PPZU_DATA_SIZE; ++i)
            image[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
        image.insert(image.end(), PPZU_TRAILER, PPZU_TRAILER + 5);
        if (image_kind == 2) image[PPZU_DATA_SIZE + 4] = 'X';
        if (image_kind == 3) image.resize(PPZU_DATA_SIZE + 2);
        fuzz_write_file(PPZU_FILE_NAME, image);
    }
    std::map<std::string, Bytes> placed;
    placed["GOOD.MKC"] = program_file(10, 0x50);
    placed["FULL.MKC"] = program_file(256, 0x01);
    placed["BAD.MKC"] = program_file(10, 0x20);
    placed["BAD.MKC"][1] = 'm';
    placed["LONG.MKC"] = program_file(257, 0x33);
    placed["EMPTY.MKC"] = program_file(0, 0);
    for (const auto& [name, bytes] : placed)
        fuzz_write_file(name, bytes);

    auto host = std::make_unique<HeadlessHost>(config);
    host->set_fallback_key(27);
    host->set_unattended(true);
    take_script(in, *host);

    PanelState& p = panel_state();
    panel_start_up(p);
    key_loop(p);

    check_state(p);
    check_screen_decodable(*host);
    redraw_panel(p);
    mouse_hide();
    const Screen after = snapshot(*host);
    const PanelState ended = p;
    const int16_t bank = ppzu_bank();
    panel_shut_down();
    FUZZ_CHECK(win_table().open_count == 0);

    // The ППЗУ file: a valid one keeps its size and trailer, anything else
    // the program refused stays as it was.
    if (image_kind <= 1) {
        const Bytes now = fuzz_read_file(PPZU_FILE_NAME);
        FUZZ_CHECK(now.size() == static_cast<size_t>(PPZU_FILE_SIZE));
        FUZZ_CHECK(std::memcmp(now.data() + PPZU_DATA_SIZE, PPZU_TRAILER, 5) == 0);
    } else {
        FUZZ_CHECK(fuzz_read_file(PPZU_FILE_NAME) == image);
    }
    for (const auto& e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (name == PPZU_FILE_NAME) continue;
        FUZZ_CHECK(e.is_regular_file());
        const Bytes bytes = fuzz_read_file(name);
        auto it = placed.find(name);
        if (it != placed.end() && bytes == it->second) continue;
        FUZZ_CHECK(bytes.size() == static_cast<size_t>(MKC_MAX_FILE)); // a whole save, nothing less
        FUZZ_CHECK(std::memcmp(bytes.data(), MKC_HEADER, MKC_HEADER_SIZE) == 0);
    }

    // A fresh start showing the same calculator draws the same face. The
    // damaged image must stay untouched, so the fresh start runs without it.
    fs::remove(PPZU_FILE_NAME);
    host = std::make_unique<HeadlessHost>(config);
    host->set_fallback_key(27);
    panel_start_up(p);
    copy_calculator(ended, p);
    ppzu_set_bank(bank);
    redraw_panel(p);
    mouse_hide();
    FUZZ_CHECK(same_face(after, snapshot(*host)));
    panel_shut_down();
    return 0;
}
