/*
 * Checks the low-level text-mode video layer against a simulated PC: adapter detection, cell
 * transfers to and from the displayed segment, screen set-up, the cursor, area clearing and the
 * fatal path. Each check drives the vid_ functions and then looks at the result from the other
 * side, through host(), display() or direct peeks into video memory. start() brings up a machine
 * with a chosen adapter, and the access mode, segment and status port held in vid_state() then
 * steer the transfers. The last tests put an invalid access mode into that shared state to reach
 * the fatal handler.
 */
#include "platform/bios.h"
#include "platform/bios_video.h"
#include "platform/host/pc.h"
#include "platform/ports.h"
#include "platform/video_memory.h"
#include "window_fixture.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace mk52 {
namespace {

struct DetectCase {
    const char* name;
    MachineConfig config;
    // What vid_detect() returns: 1 for the colour adapter, 0 for mono, and a negative value for
    // EGA and VGA, where -1 goes with the monochrome scheme and -2 with the colour ones.
    int16_t detect;
    int16_t access_mode;
    uint16_t segment;
    uint16_t status_port;
    bool mono_scheme;
};

MachineConfig config_of(Adapter adapter, uint8_t ega_switches = 0, bool forty = false) {
    MachineConfig c;
    c.adapter = adapter;
    c.ega_switches = ega_switches;
    c.colour_40_columns = forty;
    return c;
}

void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.name;
}

// Serves both TEST_P and TEST_F. A TEST_F on it has no parameter set, so it must not call
// GetParam() and has to choose its machine with start() itself.
class VideoDetect : public WindowTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(VideoDetect, SetsTransferSegmentPortAndSchemes) {
    const DetectCase& c = GetParam();
    start(c.config);
    EXPECT_EQ(vid_detect(), c.detect);
    const VideoState& v = vid_state();
    EXPECT_EQ(v.access_mode, c.access_mode);
    EXPECT_EQ(v.video_segment, c.segment);
    EXPECT_EQ(v.status_port, c.status_port);

    // Every window takes its attributes from the table in force, whatever row
    // it asks for.
    for (int16_t scheme = 0; scheme < SCHEME_COUNT; ++scheme) {
        WindowHandle h =
            win_open_ex(2, 2, 6, 20, nullptr, WF_VISIBLE | WF_FRAMED, 0, 0, scheme, ' ');
        ASSERT_GT(h, 0);
        int16_t a[6];
        ASSERT_EQ(win_attributes(h, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], ATTR_GET), 0);
        // With the monochrome scheme in force the requested row is ignored: each value of scheme
        // must give the same six attributes.
        const ColourScheme& want = c.mono_scheme ? MONO_SCHEME : COLOUR_SCHEMES[scheme];
        EXPECT_EQ(a[0], want.frame);
        EXPECT_EQ(a[1], want.fill);
        EXPECT_EQ(a[2], want.text);
        EXPECT_EQ(a[3], want.select);
        EXPECT_EQ(a[4], want.field);
        EXPECT_EQ(a[5], want.title);
        win_close(h);
    }
    // The frame colour reaches the displayed segment.
    win_open_ex(0, 0, 3, 10, nullptr, WF_VISIBLE | WF_FRAMED, 0, 0, 6, ' ');
    // Scheme 6 asks for a 0x74 frame, red on light grey; under the monochrome table the same
    // request gives 0x0F, bright white on black.
    EXPECT_EQ(host().attribute_at(0, 0), c.mono_scheme ? 0x0F : 0x74);
    EXPECT_EQ(host().char_at(0, 0), 0xC9);
}

// The two EGA rows differ only in the switches, 0x00 against 0x01, and that alone swaps the scheme
// table. Segment and port stay those of a colour display even with the monochrome scheme.
INSTANTIATE_TEST_SUITE_P(
    Adapters, VideoDetect,
    ::testing::Values(
        DetectCase{"Colour80", config_of(Adapter::Colour), 1, ACCESS_SYNCED, 0xB800, 0x3DA, false},
        DetectCase{"Colour40", config_of(Adapter::Colour, 0, true), 1, ACCESS_SYNCED, 0xB800, 0x3DA,
                   false},
        DetectCase{"Mono", config_of(Adapter::Mono), 0, ACCESS_DIRECT, 0xB000, 0x3BA, true},
        DetectCase{"EgaMonoScheme", config_of(Adapter::Ega, 0x00), -1, ACCESS_DIRECT, 0xB800, 0x3DA,
                   true},
        DetectCase{"EgaColourScheme", config_of(Adapter::Ega, 0x01), -2, ACCESS_DIRECT, 0xB800,
                   0x3DA, false},
        DetectCase{"VgaColourScheme", config_of(Adapter::Vga, 0x09), -2, ACCESS_DIRECT, 0xB800,
                   0x3DA, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoDetect, SyncedTransfersWaitForOneRetracePerCell) {
    // Colour: each cell waits for the start of a retrace (a 1 -> 0 -> 1
    // sequence is two or three status reads).
    uint8_t cells[2 * 40] = {};
    // For n = 7 this allows 14 to 21 status reads in each direction. Fewer would mean that some
    // cell was moved without waiting for its own retrace.
    for (int16_t n : {1, 7, 40}) {
        uint32_t before = crt_status_reads();
        vid_write_cells(3, 5, cells, n);
        uint32_t reads = crt_status_reads() - before;
        EXPECT_GE(reads, 2u * n);
        EXPECT_LE(reads, 3u * n);
        before = crt_status_reads();
        vid_read_cells(3, 5, cells, n);
        reads = crt_status_reads() - before;
        EXPECT_GE(reads, 2u * n);
        EXPECT_LE(reads, 3u * n);
    }
    // Block transfers never read the status port.
    start(config_of(Adapter::Ega, 0x01));
    uint32_t before = crt_status_reads();
    vid_write_cells(0, 0, cells, 40);
    vid_read_cells(0, 0, cells, 40);
    EXPECT_EQ(crt_status_reads(), before);
}

TEST_F(WindowTest, TransfersRunOnIntoNextRowsAndClipToTheScreen) {
    for (Adapter a : {Adapter::Colour, Adapter::Mono}) {
        start(config_of(a));
        // Fetched after start(), since the segment depends on the adapter: 0xB800 for colour,
        // 0xB000 for mono.
        uint16_t seg = vid_state().video_segment;
        // A guard byte just past the screen in the segment must survive.
        video_poke(seg, 4000, 0x5A);
        uint8_t cells[2 * 6];
        for (int i = 0; i < 6; ++i) {
            cells[i * 2] = static_cast<uint8_t>('A' + i);
            cells[i * 2 + 1] = 0x1E;
        }
        vid_write_cells(2, 77, cells, 6); // three at the row end, three on the next row
        EXPECT_EQ(text_at(2, 77, 3), "ABC");
        EXPECT_EQ(text_at(3, 0, 3), "DEF");
        // Cell 24 * 80 + 77 = 1997, so only A, B and C fit before the screen ends at 2000; D would
        // land on the guard byte at 4000.
        vid_write_cells(24, 77, cells, 6);     // past the last cell
        // Row -1, column 78 is cell -2: A and B are dropped and C lands at the top left, hence
        // "CDEF" below. Clipping must advance the source along with the target.
        vid_write_cells(-1, 78, cells, 6);     // starts before the first
        vid_write_cells(-100, -100, cells, 6); // entirely off
        vid_write_cells(24, 79, cells, -5);    // negative count
        EXPECT_EQ(text_at(24, 77, 3), "ABC");
        EXPECT_EQ(text_at(0, 0, 4), "CDEF");
        EXPECT_EQ(video_peek(seg, 4000), 0x5A);

        uint8_t back[2 * 6];
        std::memset(back, 0xEE, sizeof back);
        vid_read_cells(24, 78, back, 6); // two on the screen, four off it untouched
        EXPECT_EQ(back[0], 'B');
        EXPECT_EQ(back[2], 'C');
        EXPECT_EQ(back[4], 0xEE);
        EXPECT_EQ(back[11], 0xEE);
    }
}

TEST_F(WindowTest, InitWithoutCaptureBlanksTheScreenAndHomesTheCursor) {
    paint_pattern();
    // Moved away from the origin first, so that finding it at 0, 0 afterwards proves vid_init()
    // homed it.
    bios_set_cursor(10, 10);
    vid_init(0);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(host().char_at(r, c), ' ');
            ASSERT_EQ(host().attribute_at(r, c), 7);
        }
    EXPECT_EQ(host().cursor_row(), 0);
    EXPECT_EQ(host().cursor_column(), 0);
}

TEST_F(WindowTest, InitWithCaptureMakesTheScreenTheBackdrop) {
    paint_pattern();
    std::vector<uint8_t> before = display();
    vid_init(1);
    EXPECT_EQ(display(), before);
    EXPECT_EQ(image(), before);
    EXPECT_EQ(backdrop(), before);
}

TEST_F(WindowTest, CursorOffTheScreenIsHidden) {
    vid_set_cursor(5, 7);
    EXPECT_TRUE(host().cursor_visible());
    EXPECT_EQ(host().cursor_row(), 5);
    vid_set_cursor(25, 81);
    EXPECT_FALSE(host().cursor_visible());
    vid_set_cursor(-3, 400); // does not fit a BIOS byte: hidden, not wrapped
    EXPECT_FALSE(host().cursor_visible());
}

TEST_F(WindowTest, ClearAreaBlanksOnlyTheRectangle) {
    paint_pattern();
    // Both corners belong to the area: rows 2 to 4, columns 3 to 79. The cells checked at column 2
    // and row 5 lie just outside it.
    vid_clear_area(2, 3, 4, 90, 0x1F); // right beyond the screen is cut at 79
    EXPECT_EQ(host().char_at(2, 3), ' ');
    EXPECT_EQ(host().attribute_at(4, 79), 0x1F);
    EXPECT_NE(host().char_at(2, 2), ' ');
    EXPECT_NE(host().char_at(5, 3), ' ');
}

class VideoFatal : public WindowTest {
  protected:
    // The handler outlives a single test, so it is taken out here, which also happens after a test
    // that stops at a failed assertion.
    void TearDown() override {
        vid_set_fatal_handler(nullptr);
        WindowTest::TearDown();
    }
};

// What mk52's entry installs.
void exit_one(const char*) {
    // Must not return: the death tests expect the process to end with code 1 inside the transfer.
    std::exit(1);
}

TEST_F(VideoFatal, BadAccessModeEndsTheProgramWithItsMessage) {
    uint8_t cell[2] = {'x', 7};
    // Runs only in the child process of EXPECT_EXIT, so the replaced host, the redirected
    // descriptor and the bad mode never reach the parent. The redirection is needed because a
    // death test matches its pattern against standard error.
    auto fatal_write = [&] {
        vid_set_fatal_handler(exit_one);
        host_install(nullptr); // the plain host prints to file descriptor 1
        dup2(2, 1);            // where the death test can see it
        vid_state_for_tests().access_mode = 3;
        vid_write_cells(0, 0, cell, 1);
    };
    EXPECT_EXIT(fatal_write(), ::testing::ExitedWithCode(1),
                "\nTERMINAL ERROR: Invalid Video I/O Mode \\(VC_VIO\\)\n");
    auto fatal_read = [&] {
        vid_set_fatal_handler(exit_one);
        host_install(nullptr);
        dup2(2, 1);
        vid_state_for_tests().access_mode = 0;
        vid_read_cells(0, 0, cell, 1);
    };
    EXPECT_EXIT(fatal_read(), ::testing::ExitedWithCode(1), "Invalid Video I/O Mode \\(VC_VIO\\)");
}

// A global because the handler is a plain function pointer and can carry no state of its own.
std::string fatal_seen;

void note_fatal(const char* message) {
    fatal_seen += message;
    fatal_seen += '|';
}

// Below the entry nothing ends the program: the line is printed, the handler
// told, and the transfer moves nothing either way.
TEST_F(VideoFatal, BadAccessModeMovesNothingAndTellsTheHandler) {
    paint_pattern();
    const std::vector<uint8_t> before = display();
    fatal_seen.clear();
    // The cast gives both list elements the same pointer type; with a bare nullptr the list's type
    // could not be deduced.
    for (VidFatalHandler handler : {note_fatal, static_cast<VidFatalHandler>(nullptr)}) {
        vid_set_fatal_handler(handler);
        vid_state_for_tests().access_mode = 3;
        const uint8_t cells[4] = {'x', 7, 'y', 7};
        vid_write_cells(0, 0, cells, 2);
        uint8_t read[4] = {1, 2, 3, 4};
        vid_state_for_tests().access_mode = 0;
        vid_read_cells(0, 0, read, 2);
        EXPECT_EQ(std::vector<uint8_t>(read, read + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
        vid_state_for_tests().access_mode = ACCESS_DIRECT;
        EXPECT_EQ(display(), before);
    }
    // Two entries, one for the write and one for the read of the first round; the round with a
    // null handler adds none.
    EXPECT_EQ(fatal_seen, "Invalid Video I/O Mode (VC_VIO)|Invalid Video I/O Mode (VC_VIO)|");
    const std::string line = "\nTERMINAL ERROR: Invalid Video I/O Mode (VC_VIO)\n";
    // Four lines, two transfers in each of two rounds: the message is printed whether or not a
    // handler is set.
    EXPECT_EQ(host().stdout_text(), line + line + line + line);
}

} // namespace
} // namespace mk52
