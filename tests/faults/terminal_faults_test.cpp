// The built mk52 in a pseudo-terminal when the terminal misbehaves: hung up
// while a program runs and writes the ППЗУ image, and resized again and
// again while the face is still opening.
#include "engine/ppzu.h"
#include "tests/e2e/e2e_support.h"
#include "tests/faults/fault_support.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <thread>

namespace mk52 {
namespace {

using faults::Bytes;
using faults::read_bytes;

TEST_F(Mk52Terminal, HangUpDuringALongRunEndsTheProgramWithTheImageIntact) {
    start();
    const std::string image_path = dir.path + "/" + PPZU_FILE_NAME;
    ASSERT_EQ(read_bytes(image_path).size(), static_cast<size_t>(PPZU_FILE_SIZE));

    term.send("10000255A"); // А↑: 255 bytes at address 0
    ASSERT_TRUE(wait_display("10000255")) << display();
    term.send("T");  // ППЗУ switch to З (write)
    term.send("FE"); // programming mode
    ASSERT_TRUE(wait_display("000")) << display();
    term.send("|L0"); // ↑↓, БП 00: write the program memory for ever
    ASSERT_TRUE(wait_display("00 51 2C       003")) << display();
    term.send("F\\BG"); // automatic mode, В/О, С/П
    // The run writes cells 0..254 (↑↓, БП, 00, zeros) over the image's start.
    ASSERT_TRUE(term.wait_for(
        [&] {
            Bytes b = read_bytes(image_path);
            return b.size() > 2 && b[0] == 0x2C && b[1] == 0x51;
        },
        KEY_TIMEOUT_MS));
    ASSERT_EQ(term.wait_exit(300), -1) << "the run ended by itself";

    term.signal_foreground(SIGHUP); // what the kernel sends when the line drops
    const int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_NE(status, -1) << "still running after the hang-up";
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 0));

    Bytes expected(PPZU_DATA_SIZE, 0);
    expected[0] = 0x2C;
    expected[1] = 0x51;
    expected.insert(expected.end(), PPZU_TRAILER, PPZU_TRAILER + 5);
    EXPECT_EQ(read_bytes(image_path), expected);
}

struct Size {
    int rows, columns;
};

TEST_F(Mk52Terminal, BurstOfResizesDuringStartUpLeavesTheFaceAFreshStartDraws) {
    PtyOptions options;
    options.directory = dir.path;
    options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                           "ALSA_CONFIG_PATH=" + alsa_config()};
    ASSERT_TRUE(term.start(MK52_PROGRAM, options));
    // While the windows are still exploding open: larger, too small, back,
    // much larger, one row short, and so on, a few milliseconds apart.
    const Size burst[] = {{30, 100}, {20, 60}, {25, 80},  {40, 120}, {24, 80},
                          {26, 90},  {25, 79}, {50, 200}, {25, 80},  {30, 100}};
    for (const Size& s : burst) {
        term.resize(s.rows, s.columns);
        term.pump(8);
    }
    ASSERT_TRUE(term.wait_for([this] { return face_complete(); }, STARTUP_TIMEOUT_MS))
        << term.screen();
    term.settle(300, 5000);

    TempDirectory other;
    PtySession fresh;
    PtyOptions at_size = options;
    at_size.directory = other.path;
    at_size.rows = 30;
    at_size.columns = 100;
    ASSERT_TRUE(fresh.start(MK52_PROGRAM, at_size));
    ASSERT_TRUE(fresh.wait_text("C  З CЧ P ГPД Г  Д   П", STARTUP_TIMEOUT_MS)) << fresh.screen();
    fresh.settle(300, 5000);

    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 100; ++c) {
            const TermCell a = term.cell(r, c), b = fresh.cell(r, c);
            EXPECT_TRUE(a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
                        a.blink == b.blink)
                << "cell " << r << "," << c << ": \"" << a.text << "\" " << a.fg << "/" << a.bg
                << " against \"" << b.text << "\" " << b.fg << "/" << b.bg << "\n"
                << term.screen();
        }
    term.send(ESC_KEY);
    fresh.send(ESC_KEY);
    EXPECT_NE(term.wait_exit(KEY_TIMEOUT_MS), -1);
    EXPECT_NE(fresh.wait_exit(KEY_TIMEOUT_MS), -1);
}

} // namespace
} // namespace mk52
