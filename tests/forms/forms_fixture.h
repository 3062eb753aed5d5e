// A clean window system, keyboard and forms library on a fresh headless PC
// for every test, with helpers to read fields back from the screen.
#pragma once

#include "forms/form.h"
#include "input/keyboard.h"
#include "platform/host/headless/headless_host.h"
#include "window/move.h"
#include "window/output.h"
#include "window/video.h"
#include "window/windows.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace mk52 {

inline void reset_forms_world() {
    forms_reset();
    keyboard_reset();
    win_move_reset();
    win_reset();
    output_reset();
    vid_reset();
}

class FormsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_forms_world();
        host_ = std::make_unique<HeadlessHost>();
        vid_init(0);
    }
    void TearDown() override {
        reset_forms_world();
        host_.reset();
    }

    HeadlessHost& host() { return *host_; }

    void keys(std::initializer_list<int> codes) {
        for (int c : codes)
            host_->type_key(c);
    }
    void text(const std::string& s) { host_->type(s); }

    // count characters of the screen from (row, col).
    std::string screen_at(int row, int col, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>(host_->char_at(row, col + i));
        return s;
    }

    // A visible framed window with the text cursor, text area from
    // (top + 1, left + 1).
    static WindowHandle open_window(int16_t top, int16_t left, int16_t bottom, int16_t right) {
        return win_open_ex(top, left, bottom, right, nullptr, WF_FRAMED | WF_VISIBLE | WF_CURSOR, 0,
                           0, 0, ' ');
    }

    std::unique_ptr<HeadlessHost> host_;
};

} // namespace mk52
