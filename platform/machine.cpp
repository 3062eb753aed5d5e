#include "platform/bios.h"
#include "platform/bios_video.h"
#include "platform/host/host.h"
#include "platform/host/pc.h"
#include "platform/pc_state.h"

#include <cstring>

namespace mk52 {

namespace {

PcState* make_state() {
    static PcState state;
    return &state;
}

// The character generator's font, or without one a plain 8 x 16 font whose
// every glyph is a distinct pattern, so pointer composition can be checked
// against known bits.
void load_font(PcState& s) {
    if (s.config.font != nullptr) {
        std::memcpy(s.planes[2], s.config.font, FONT_BYTES);
        return;
    }
    for (int code = 0; code < 256; ++code)
        for (int line = 0; line < 32; ++line)
            s.planes[2][code * 32 + line] =
                line < 16 ? static_cast<uint8_t>((code * 7 + line * 13) & 0xFF) : 0;
}

} // namespace

PcState& pc() {
    static PcState* state = make_state();
    return *state;
}

void machine_reset(const MachineConfig& config) {
    PcState& s = pc();
    bool was_sounding = s.sounding;
    // The write count goes on across the reset: a host that looked before it
    // must see a change.
    const uint32_t video_writes = s.video_writes + 1;
    s.~PcState();
    new (&s) PcState();
    s.video_writes = video_writes;
    s.config = config;
    bool mono = config.adapter == Adapter::Mono;
    switch (config.adapter) {
    case Adapter::Colour:
        s.equipment =
            config.colour_40_columns ? EQUIPMENT_VIDEO_COLOUR_40 : EQUIPMENT_VIDEO_COLOUR_80;
        break;
    case Adapter::Mono:
        s.equipment = EQUIPMENT_VIDEO_MONO;
        break;
    case Adapter::Ega:
    case Adapter::Vga:
        s.equipment = EQUIPMENT_VIDEO_OWN_BIOS;
        break;
    }
    s.video_mode = mono ? VIDEO_MODE_MONO : VIDEO_MODE_COLOUR;
    s.bios_data[BIOS_VIDEO_MODE] = s.video_mode;
    s.bios_data[BIOS_SCREEN_COLUMNS] = SCREEN_COLUMNS;
    bool own_bios = config.adapter == Adapter::Ega || config.adapter == Adapter::Vga;
    // Adapters without their own BIOS leave the rows byte 0.
    s.bios_data[BIOS_ROWS_MINUS_ONE] = own_bios ? SCREEN_ROWS - 1 : 0;
    s.bios_data[BIOS_CHAR_HEIGHT] = own_bios ? config.char_height : 0;
    s.bios_data[BIOS_EGA_INFO] = config.ega_switches;
    uint8_t* shown = mono ? s.mono_memory : s.colour_memory;
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
        shown[i * 2] = ' ';
        shown[i * 2 + 1] = 7;
    }
    // Sequencer and graphics controller in their text-mode settings.
    s.sequencer[SEQ_MAP_MASK] = 0x03;
    s.sequencer[SEQ_MEMORY_MODE] = 0x03;
    s.graphics[GC_MODE] = 0x10;
    s.graphics[GC_MISC] = 0x0E;
    load_font(s);
    mouse_driver_power_on(config.mouse_driver);
    if (was_sounding) host().speaker(false, 0);
}

const MachineConfig& machine_config() {
    return pc().config;
}

int cell_height() {
    const uint8_t h = bios_data_byte(BIOS_CHAR_HEIGHT);
    return bios_data_byte(BIOS_ROWS_MINUS_ONE) == 0 || h == 0 ? 8 : h;
}

} // namespace mk52
