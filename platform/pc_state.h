// Internal to platform/: the emulated PC's memory and registers, shared by
// the service files. Not for use outside platform/.
#pragma once

#include "platform/bios.h"
#include "platform/bios_video.h"
#include "platform/files.h"
#include "platform/host/pc.h"
#include "platform/ports.h"
#include "platform/timed_tone.h"
#include "platform/video_memory.h"

#include <cstdint>
#include <deque>

namespace mk52 {

// A run of timed tones (timed_tone.h).
struct TimedRun {
    uint16_t hz[TIMED_RUN_TONES] = {};
    uint8_t count = 0;
    uint32_t ms = 0;
};

struct PcState {
    MachineConfig config;
    uint8_t bios_data[BIOS_DATA_SIZE] = {};
    uint16_t equipment = EQUIPMENT_VIDEO_COLOUR_80;
    uint8_t video_mode = VIDEO_MODE_COLOUR;
    uint8_t colour_memory[VIDEO_SEGMENT_SIZE] = {};
    uint8_t mono_memory[VIDEO_SEGMENT_SIZE] = {};
    // Counts writes to either segment (and resets), so that a host can tell
    // that nothing changed since it last looked without comparing cells.
    uint32_t video_writes = 0;
    uint8_t cursor_row = 0;
    uint8_t cursor_col = 0;
    // Ports.
    bool retrace_phase = false;
    uint32_t status_reads = 0;
    uint8_t timer_command = 0;
    bool divisor_high_next = false;
    uint16_t divisor = 0;
    uint16_t divisor_latch = 0;
    uint8_t speaker_gate = 0;
    // What the host was last told the speaker does.
    bool sounding = false;
    uint32_t sounding_hz = 0;
    // The timed tones (timed_tone.cpp): the runs still to come, the first
    // one's tone tone_next sounding until tone_end_ms (with the gate to put
    // back) or waiting for the next console wait to start.
    TimedRun tone_runs[TIMED_RUNS] = {};
    uint8_t tone_run_count = 0;
    uint8_t tone_next = 0;
    bool tone_sounding = false;
    uint32_t tone_end_ms = 0;
    uint8_t tone_gate = 0;
    uint8_t sequencer_index = 0;
    uint8_t sequencer[8] = {};
    uint8_t graphics_index = 0;
    uint8_t graphics[16] = {};
    uint8_t planes[4][VGA_PLANE_SIZE] = {};
    // Console type-ahead.
    std::deque<uint8_t> console;
};

PcState& pc();

// Sends the speaker state to the host when it changed (ports.cpp).
void speaker_update();

// The console waits' part of the timed tone (timed_tone.cpp): start a
// waiting one, end one whose time is up; and the milliseconds a wait may last
// before the sounding one must end (-1: none sounds).
void timed_tone_tick();
int32_t timed_tone_left_ms();

// A file was created, written, renamed or removed (files.cpp).
void file_note_change();

// Keeps e as file_last_error()'s reason and gives it back (files.cpp).
FileError file_note_error(FileError e);

// The mouse driver's side of the machine (mouse_driver.cpp): its power-on
// state, and whether a report was delivered since the console last looked.
void mouse_driver_power_on(bool installed);
bool mouse_driver_report_pending();
void mouse_driver_clear_report();

} // namespace mk52
