// The test world: the emulated PC with a memory screen, scripted keyboard and
// mouse input, a virtual clock whose waits return at once, and recordings of
// tones, bells and standard output.
//
// Constructing a HeadlessHost resets the machine to the given configuration
// and installs the host; destroying it puts the plain host back.
#pragma once

#include "platform/host/host.h"
#include "platform/host/pc.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mk52 {

// Thrown when the program waits for input without a time limit and the
// script has nothing left: a test that forgot its final key fails instead of
// hanging.
struct HeadlessInputExhausted : std::runtime_error {
    HeadlessInputExhausted() : std::runtime_error("headless host: scripted input exhausted") {}
};

struct RecordedTone {
    uint32_t frequency_hz;
    uint32_t start_ms;
    uint32_t length_ms;
};

class HeadlessHost final : public Host {
  public:
    explicit HeadlessHost(const MachineConfig& config = MachineConfig{});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // --- Script (delivered in order, one item per wait) ---
    // Console bytes as typed, CP866; each byte is one item.
    void type(std::string_view bytes);
    // UTF-8 text typed as its CP866 bytes (Cyrillic letters included).
    void type_utf8(std::string_view text);
    // One key code: below 256 its byte; 256 + scan code as 0, scan code.
    void type_key(int key_code);
    // Mouse reports at a character cell (x = column * 8, y = row * char height).
    void mouse_move(int column, int row);
    void mouse_press(int column, int row);   // left button down (moving there first)
    void mouse_release(int column, int row); // left button up
    void mouse_click(int column, int row);   // press and release
    void mouse_right_click(int column, int row);
    // A raw report in pixels.
    void mouse_report(uint16_t conditions, int x, int y);
    // Nothing arrives until ms more milliseconds have passed.
    void pause(uint32_t ms);
    bool script_empty() const { return script_.empty(); }
    // When set, an exhausted script in a blocking wait feeds this key (e.g.
    // Esc) instead of throwing, so a program under test can always leave.
    void set_fallback_key(int key_code) { fallback_key_ = key_code; }
    // Unattended scripts (fuzzing): a wait that does not block, such as a
    // run's look at the keyboard, lets a pending pause pass at once, as if
    // the running program had spent that time, and once the script is
    // exhausted gets the fallback key too; so a program that never ends is
    // still stopped by the fallback key, as a user would stop it.
    void set_unattended(bool on) { unattended_ = on; }
    // Called once, the first time the program waits for input without a
    // time limit while the script is empty: a test looks at the screen the
    // program waits on there, and what it types is read next, so the
    // program goes on from where it waited.
    void when_waiting(std::function<void()> look) { when_waiting_ = std::move(look); }
    // A program that goes on while the script is empty: after this many
    // looks at the keyboard in a row that find nothing (waits that do not
    // block), the key is typed, as a user stops a run that does not end.
    // 0, the default: never.
    void set_stop_after_looks(uint32_t looks, int key_code) {
        stop_after_looks_ = looks;
        stop_key_ = key_code;
    }
    bool stop_typed() const { return stop_typed_; } // the stop key was typed

    // --- Observations ---
    // The displayed 25 x 80 cells decoded to UTF-8, one string per row.
    std::vector<std::string> screen_lines() const;
    std::string screen_text() const; // the 25 lines joined with '\n'
    uint8_t char_at(int row, int column) const;
    uint8_t attribute_at(int row, int column) const;
    // Hardware cursor; visible is false when it stands off the screen.
    int cursor_row() const;
    int cursor_column() const;
    bool cursor_visible() const;

    const std::vector<RecordedTone>& tones() const { return tones_; }
    void clear_tones() { tones_.clear(); }
    const std::string& stdout_text() const { return stdout_; }
    void clear_stdout() { stdout_.clear(); }
    int bells() const { return bells_; }
    uint32_t waits() const { return waits_; } // input waits served, polls included

    // --- Host ---
    uint32_t now_ms() override { return now_; }
    void wait_input(int32_t timeout_ms) override;
    void sleep_until(uint32_t deadline_ms) override;
    void speaker(bool on, uint32_t frequency_hz) override;
    void bell() override { ++bells_; }
    void write_stdout(const char* text, std::size_t length) override {
        stdout_.append(text, length);
    }
    void present() override {}

  private:
    struct Item {
        enum Kind { Byte, Mouse, Pause } kind;
        uint8_t byte = 0;
        uint16_t conditions = 0;
        int x = 0, y = 0;
        uint32_t ms = 0;
    };
    void deliver(const Item& item);

    std::deque<Item> script_;
    std::vector<RecordedTone> tones_;
    std::string stdout_;
    int bells_ = 0;
    uint32_t now_ = 0;
    uint32_t waits_ = 0;
    bool sounding_ = false;
    uint32_t tone_hz_ = 0;
    uint32_t tone_start_ = 0;
    int fallback_key_ = -1;
    std::function<void()> when_waiting_;
    bool unattended_ = false;
    uint32_t stop_after_looks_ = 0;
    uint32_t empty_looks_ = 0;
    int stop_key_ = -1;
    bool stop_typed_ = false;
};

} // namespace mk52
