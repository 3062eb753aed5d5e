/*
 * Plays a queue of scripted items into the emulated PC and records what comes back. wait_input()
 * drives it: a wait hands over at most one byte or mouse report, while pauses, time limits and
 * sleeps only advance a counter. Once the queue is empty it tries the stop key, the one-time
 * callback and the fallback key in that order, then throws or lets the time limit pass.
 */
#include "platform/host/headless/headless_host.h"

#include "platform/bios_video.h"
#include "platform/dos.h"
#include "platform/glyphs.h"
#include "platform/host/pc.h"
#include "platform/mouse_driver.h"
#include "platform/video_memory.h"

#include <utility>

namespace mk52 {

HeadlessHost::HeadlessHost(const MachineConfig& config) {
    // Installed before the reset, so that a host call made during it would reach this object.
    host_install(this);
    machine_reset(config);
}

HeadlessHost::~HeadlessHost() {
    // Another host may have been installed since; that one must stay.
    if (&host() == this) host_install(nullptr);
}

void HeadlessHost::type(std::string_view bytes) {
    for (char c : bytes)
        script_.push_back(Item{Item::Byte, static_cast<uint8_t>(c)});
}

void HeadlessHost::type_utf8(std::string_view text) {
    type(utf8_to_cp866(std::string(text)));
}

void HeadlessHost::type_key(int key_code) {
    // 328 is 256 + 72 and is queued as 0, then 72. The two bytes take two waits to arrive.
    if (key_code >= 256) {
        script_.push_back(Item{Item::Byte, 0});
        script_.push_back(Item{Item::Byte, static_cast<uint8_t>(key_code & 0xFF)});
    } else {
        script_.push_back(Item{Item::Byte, static_cast<uint8_t>(key_code & 0xFF)});
    }
}

void HeadlessHost::mouse_report(uint16_t conditions, int x, int y) {
    Item it{Item::Mouse};
    it.conditions = conditions;
    it.x = x;
    it.y = y;
    script_.push_back(it);
}

// Cells become pixels when scripted, not when delivered: with cells 8 high, column 10, row 5 is
// stored as x 80, y 40, and a later reset does not adjust it.
void HeadlessHost::mouse_move(int column, int row) {
    mouse_report(MOUSE_MOVED, column * CELL_WIDTH, row * cell_height());
}

void HeadlessHost::mouse_press(int column, int row) {
    mouse_move(column, row);
    mouse_report(MOUSE_LEFT_PRESSED, column * CELL_WIDTH, row * cell_height());
}

void HeadlessHost::mouse_release(int column, int row) {
    mouse_move(column, row);
    mouse_report(MOUSE_LEFT_RELEASED, column * CELL_WIDTH, row * cell_height());
}

void HeadlessHost::mouse_click(int column, int row) {
    mouse_press(column, row);
    mouse_report(MOUSE_LEFT_RELEASED, column * CELL_WIDTH, row * cell_height());
}

void HeadlessHost::mouse_right_click(int column, int row) {
    mouse_move(column, row);
    mouse_report(MOUSE_RIGHT_PRESSED, column * CELL_WIDTH, row * cell_height());
    mouse_report(MOUSE_RIGHT_RELEASED, column * CELL_WIDTH, row * cell_height());
}

void HeadlessHost::pause(uint32_t ms) {
    Item it{Item::Pause};
    it.ms = ms;
    script_.push_back(it);
}

void HeadlessHost::deliver(const Item& item) {
    if (item.kind == Item::Byte)
        console_feed(item.byte);
    else if (item.kind == Item::Mouse)
        mouse_driver_deliver(item.conditions, item.x, item.y);
}

void HeadlessHost::wait_input(int32_t timeout_ms) {
    ++waits_;
    while (!script_.empty()) {
        Item& front = script_.front();
        if (front.kind == Item::Pause) {
            // A limit shorter than the pause uses up part of it: a wait of 30 against a pause of
            // 100 leaves 70 and delivers nothing. A limit equal to the pause lets it end, and the
            // next item arrives in the same wait.
            if (timeout_ms >= 0 && static_cast<uint32_t>(timeout_ms) < front.ms &&
                !(unattended_ && timeout_ms == 0)) {
                now_ += static_cast<uint32_t>(timeout_ms);
                front.ms -= static_cast<uint32_t>(timeout_ms);
                return;
            }
            now_ += front.ms;
            script_.pop_front();
            continue;
        }
        // Copied and removed before delivery, because a mouse report can run the program's
        // callback, and that may come back to this queue.
        Item it = front;
        script_.pop_front();
        empty_looks_ = 0;
        deliver(it);
        return;
    }
    // Only waits with a limit of 0 count, and a delivered item starts the count again. The key is
    // typed anew after each further full run of empty looks.
    if (timeout_ms == 0 && stop_after_looks_ > 0 && ++empty_looks_ >= stop_after_looks_) {
        empty_looks_ = 0;
        stop_typed_ = true;
        type_key(stop_key_);
        wait_input(timeout_ms);
        return;
    }
    if (timeout_ms < 0 && when_waiting_) {
        // Taken out and cleared before the call, so the callback may wait for input or set a
        // successor without being run twice.
        const std::function<void()> look = std::move(when_waiting_);
        when_waiting_ = nullptr;
        look();
        if (!script_.empty()) {
            wait_input(timeout_ms);
            return;
        }
    }
    if (timeout_ms < 0 || (unattended_ && fallback_key_ >= 0)) {
        if (fallback_key_ >= 0) {
            type_key(fallback_key_);
            // The key has just been queued, so this nested call delivers its first byte and goes
            // no deeper.
            wait_input(timeout_ms);
            return;
        }
        throw HeadlessInputExhausted();
    }
    now_ += static_cast<uint32_t>(timeout_ms);
}

void HeadlessHost::sleep_until(uint32_t deadline_ms) {
    // The signed difference survives the clock's wrap: from FFFFFFF0h to 10h is +32, so time moves
    // on. A deadline already past leaves the clock alone.
    if (static_cast<int32_t>(deadline_ms - now_) > 0) now_ = deadline_ms;
}

void HeadlessHost::speaker(bool on, uint32_t frequency_hz) {
    // A tone is recorded when it ends or changes pitch: 440 Hz from 100 and 880 Hz from 300 record
    // 440 with length 200. One still sounding is not in the list yet.
    if (sounding_ && (!on || frequency_hz != tone_hz_))
        tones_.push_back(RecordedTone{tone_hz_, tone_start_, now_ - tone_start_});
    if (on && (!sounding_ || frequency_hz != tone_hz_)) {
        tone_hz_ = frequency_hz;
        tone_start_ = now_;
    }
    sounding_ = on;
}

uint8_t HeadlessHost::char_at(int row, int column) const {
    if (row < 0 || row >= SCREEN_ROWS || column < 0 || column >= SCREEN_COLUMNS) return 0;
    // Each cell is a character and its attribute: row 1, column 2 starts at byte (80 + 2) * 2 =
    // 164.
    return video_display_cells()[(row * SCREEN_COLUMNS + column) * 2];
}

uint8_t HeadlessHost::attribute_at(int row, int column) const {
    if (row < 0 || row >= SCREEN_ROWS || column < 0 || column >= SCREEN_COLUMNS) return 0;
    return video_display_cells()[(row * SCREEN_COLUMNS + column) * 2 + 1];
}

std::vector<std::string> HeadlessHost::screen_lines() const {
    std::vector<std::string> lines;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        std::string line;
        for (int c = 0; c < SCREEN_COLUMNS; ++c)
            line += glyph_utf8(char_at(r, c));
        lines.push_back(line);
    }
    return lines;
}

std::string HeadlessHost::screen_text() const {
    std::string text;
    for (const std::string& line : screen_lines()) {
        // Each row holds 80 glyphs of at least one byte, so text is empty only before the first
        // row.
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

int HeadlessHost::cursor_row() const {
    uint8_t r, c;
    bios_get_cursor(r, c);
    return r;
}

int HeadlessHost::cursor_column() const {
    uint8_t r, c;
    bios_get_cursor(r, c);
    return c;
}

bool HeadlessHost::cursor_visible() const {
    return bios_cursor_visible();
}

} // namespace mk52
