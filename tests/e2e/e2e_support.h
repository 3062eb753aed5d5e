// What every end-to-end test needs: mk52 started in an 80 x 25
// pseudo-terminal in a directory of its own, and readers for the face.
#pragma once

#include "tests/e2e/pty_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace mk52 {

constexpr int STARTUP_TIMEOUT_MS = 15000;
// How long the output must rest before a started face is read.
constexpr int START_QUIET_MS = 150;
constexpr int KEY_TIMEOUT_MS = 5000;

// Key sequences as an xterm-compatible terminal sends them.
inline const std::string F2_KEY = "\033OQ";
inline const std::string F3_KEY = "\033OR";
inline const std::string ESC_KEY = "\033";

// An SGR mouse report (1-based cells on the wire).
inline std::string mouse_report(int button, int column, int row, bool release) {
    return "\033[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
           std::to_string(row + 1) + (release ? "m" : "M");
}
inline std::string mouse_click(int column, int row) {
    return mouse_report(35, column, row, false) + mouse_report(0, column, row, false) +
           mouse_report(0, column, row, true);
}

class Mk52Terminal : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(dir.path.empty()); }

    // The ALSA device for the run: by default one that discards the sound,
    // so a test never beeps at whoever runs it.
    std::string alsa_config(const std::string& body = "pcm.!default { type null }\n") {
        std::string path = dir.path + "/asound.conf";
        std::ofstream(path) << body;
        return path;
    }

    // The options with the test's directory and the environment every run
    // gets: terminal type, a UTF-8 locale, the ALSA device.
    PtyOptions in_test_setting(PtyOptions options, const std::string& alsa = "",
                               const std::string& term_type = "xterm-256color") {
        options.directory = dir.path;
        options.environment.push_back("TERM=" + term_type);
        options.environment.push_back("LANG=C.UTF-8");
        options.environment.push_back("LC_ALL=C.UTF-8");
        options.environment.push_back("ALSA_CONFIG_PATH=" + (alsa.empty() ? alsa_config() : alsa));
        return options;
    }

    // Starts mk52 and waits for the whole face.
    void start(PtyOptions options = {}, const std::string& alsa = "",
               const std::string& term_type = "xterm-256color") {
        ASSERT_TRUE(term.start(MK52_PROGRAM, in_test_setting(options, alsa, term_type)));
        ASSERT_TRUE(term.wait_for([this] { return face_complete(); }, STARTUP_TIMEOUT_MS))
            << term.screen();
        // The marks above can arrive before the rest of the last frame (the
        // face's side columns come after the БРП-3 box): under a slow build
        // or a loaded machine the screen is read only once the output rests.
        term.settle(START_QUIET_MS, STARTUP_TIMEOUT_MS);
    }

    // The whole face is up: title, the БРП-3 box (opened last), the display.
    bool face_complete(const std::string& shown = "0") const {
        return term.row(0).find("ЭМУЛЯТОР МИКРОКАЛЬКУЛЯТОРА  МК 52") != std::string::npos &&
               term.row(2).find("БРП-3") != std::string::npos &&
               term.row(6).find("ОТКЛ ВКЛ") != std::string::npos &&
               term.row(20).find("C  З CЧ P ГPД Г  Д   П") != std::string::npos &&
               display() == shown;
    }

    // Text in screen row r, columns first..last, blanks trimmed at both ends.
    std::string text_at(int r, int first, int last) const {
        std::string s;
        for (int c = first; c <= last; ++c)
            s += term.cell(r, c).text;
        std::size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return "";
        std::size_t b = s.find_last_not_of(' ');
        return s.substr(a, b - a + 1);
    }

    // The calculator's one-line display.
    std::string display() const { return text_at(11, 3, 25); }

    bool wait_display(const std::string& text, int timeout_ms = KEY_TIMEOUT_MS) {
        return term.wait_for([&] { return display() == text; }, timeout_ms);
    }

    TempDirectory dir;
    PtySession term;
};

} // namespace mk52
