// The program on the headless host: start-up exactly as the program does
// it, the key loop driven by a script, and a look at the screen wherever the
// script runs dry (the program is then waiting for its next key).
#pragma once

#include "panel/key_loop.h"
#include "panel/module_reset.h"
#include "panel/panel_state.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace mk52::test {

// Screen cell of a face-window cell (the face is unframed at row 7, col 1).
constexpr int FACE_TOP = 7;
constexpr int FACE_LEFT = 1;
// The display line: face row 4, column 3.
constexpr int DISPLAY_SCREEN_ROW = FACE_TOP + 4;
constexpr int DISPLAY_SCREEN_COLUMN = FACE_LEFT + 3;

// Every test runs in its own empty directory, so "PPZU.MKL" is created there.
struct PanelTest : testing::Test {
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    HeadlessHost host;
    PanelState& p = panel_state();

    void SetUp() override {
        old_dir = std::filesystem::current_path();
        char tmpl[] = "/tmp/mk52_panel_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        // Nothing a previous test left behind is seen, also by tests that
        // look at a module before start().
        modules_reset();
    }
    void TearDown() override {
        panel_shut_down();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    void start() { panel_start_up(p); }

    // Types the bytes and runs the key loop until it waits for a key the
    // script no longer has (true) or returns on Esc (false).
    bool keys(std::string_view typed) {
        host.type(typed);
        return loop();
    }
    bool loop() {
        try {
            key_loop(p);
        } catch (const HeadlessInputExhausted&) {
            return true;
        }
        return false;
    }

    // The display line as shown: 20 cells from the display's first column.
    std::string display() const { return cells(DISPLAY_SCREEN_ROW, DISPLAY_SCREEN_COLUMN, 20); }
    // The display without its trailing blanks.
    std::string display_trimmed() const {
        std::string s = display();
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    // The raw CP866 bytes of count cells from (row, column).
    std::string cells(int row, int column, int count) const {
        std::string out;
        for (int c = 0; c < count; ++c)
            out += static_cast<char>(host.char_at(row, column + c));
        return out;
    }
    // The key echo and the code echo at the top left of the title window.
    std::string key_echo() const { return cells(3, 3, 1); }
    std::string code_echo() const { return cells(3, 7, 2); }
};

} // namespace mk52::test
