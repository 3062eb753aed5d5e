// A clean window system on a fresh headless PC for every test, and helpers
// that read the screen back.
#pragma once

#include "platform/host/headless/headless_host.h"
#include "platform/host/pc.h"
#include "window/output.h"
#include "window/video.h"
#include "window/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mk52 {

inline void reset_window_system() {
    win_reset();
    output_reset();
    vid_reset();
}

class WindowTest : public ::testing::Test {
  protected:
    void start(const MachineConfig& config = MachineConfig{}, int16_t capture = 0) {
        reset_window_system();
        host_ = std::make_unique<HeadlessHost>(config);
        vid_init(capture);
    }
    void SetUp() override { start(); }
    void TearDown() override {
        reset_window_system();
        host_.reset();
    }

    HeadlessHost& host() { return *host_; }

    // The screen's rows with trailing blanks removed.
    std::vector<std::string> trimmed_lines() const {
        std::vector<std::string> lines = host_->screen_lines();
        for (std::string& l : lines)
            l.erase(l.find_last_not_of(' ') + 1);
        return lines;
    }
    // Fills the whole display with a pattern so that what windows restore is
    // distinguishable from a blank screen.
    static void paint_pattern() {
        uint8_t row[160];
        for (int16_t r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c) {
                row[c * 2] = static_cast<uint8_t>('a' + (r + c) % 26);
                row[c * 2 + 1] = static_cast<uint8_t>(0x10 + r % 7);
            }
            vid_write_cells(r, 0, row, 80);
        }
    }
    // The display's 4000 bytes as they are now.
    std::vector<uint8_t> display() const {
        std::vector<uint8_t> d(SCREEN_CELLS_BYTES);
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                d[(r * 80 + c) * 2] = host_->char_at(r, c);
                d[(r * 80 + c) * 2 + 1] = host_->attribute_at(r, c);
            }
        return d;
    }
    static std::vector<uint8_t> image() {
        const uint8_t* s = win_table().screen_image;
        return std::vector<uint8_t>(s, s + SCREEN_CELLS_BYTES);
    }
    static std::vector<uint8_t> backdrop() {
        const uint8_t* s = win_table().backdrop;
        return std::vector<uint8_t>(s, s + SCREEN_CELLS_BYTES);
    }
    // Text of row `row` from column `col` on, `n` cells, as UTF-8.
    std::string text_at(int row, int col, int n) const {
        std::string line = host_->screen_lines()[row];
        // Cells may be multi-byte in UTF-8: walk code points.
        std::string out;
        int cell = 0;
        for (std::size_t i = 0; i < line.size();) {
            std::size_t len = 1;
            unsigned char b = static_cast<unsigned char>(line[i]);
            if (b >= 0xF0)
                len = 4;
            else if (b >= 0xE0)
                len = 3;
            else if (b >= 0xC0)
                len = 2;
            if (cell >= col && cell < col + n) out += line.substr(i, len);
            i += len;
            ++cell;
        }
        return out;
    }

  private:
    std::unique_ptr<HeadlessHost> host_;
};

} // namespace mk52
