#include "platform/bios.h"
#include "platform/bios_video.h"
#include "platform/dos.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/pc.h"
#include "platform/mouse_driver.h"
#include "platform/ports.h"
#include "platform/timed_tone.h"
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52 {
namespace {

TEST(Glyphs, ByteAndUtf8RoundTrip) {
    EXPECT_EQ(glyph_utf8(0xB0), "░");
    EXPECT_EQ(glyph_utf8(0x80), "А");
    EXPECT_EQ(glyph_utf8(0xF6), "÷");
    EXPECT_EQ(glyph_utf8(0x18), "↑");
    EXPECT_EQ(utf8_to_cp866("МК 52"), std::string("\x8C\x8A 52"));
    EXPECT_EQ(cp866_to_utf8(utf8_to_cp866("ЭМУЛЯТОР ёЁ")), "ЭМУЛЯТОР ёЁ");
    // Invalid bytes become '?' one by one; a sequence cut short by the end
    // of the text costs only its own bytes, not the ones after its lead byte.
    struct Bad {
        const char* utf8;
        const char* cp866;
    };
    for (Bad b : {Bad{"\xFF\xC3", "??"}, Bad{"\xE2\x41", "?A"}, Bad{"\xF0\x61\x62", "?ab"},
                  Bad{"x\xE2\x94", "x??"}, Bad{"\x94z", "?z"}, Bad{"\xC1\x81", "??"}}) {
        EXPECT_EQ(utf8_to_cp866(b.utf8), b.cp866) << b.utf8;
    }
    for (int b = 0x21; b < 255; ++b) {
        EXPECT_EQ(glyph_byte(glyph_codepoint(static_cast<uint8_t>(b))), b) << b;
    }
}

// The one rule by which names are upper-cased and compared: both
// alphabets, Ё and the letters beside it, and nothing else.
TEST(Glyphs, LetterUpperCase) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'a', U'A'}, {U'z', U'Z'}, {U'A', U'A'}, {U'а', U'А'}, {U'п', U'П'}, {U'р', U'Р'},
        {U'я', U'Я'}, {U'ё', U'Ё'}, {U'ў', U'Ў'}, {U'Ё', U'Ё'}, {U'@', U'@'}, {U'[', U'['},
        {U'`', U'`'}, {U'{', U'{'}, {U'÷', U'÷'}, {U'░', U'░'}, {U'ä', U'ä'}};
    for (const auto& [c, upper] : cases)
        EXPECT_EQ(letter_upper_case(c), upper) << static_cast<uint32_t>(c);
}

TEST(Machine, AdapterAnswers) {
    struct Case {
        Adapter adapter;
        uint16_t equipment_bits;
        uint16_t display_segment;
        uint8_t ega_bl;
        uint16_t dcc_ax;
    } cases[] = {
        {Adapter::Colour, 0x20, VIDEO_SEGMENT_COLOUR, 0x10, 0x1A00},
        {Adapter::Mono, 0x30, VIDEO_SEGMENT_MONO, 0x10, 0x1A00},
        {Adapter::Ega, 0x00, VIDEO_SEGMENT_COLOUR, 0x03, 0x1A00},
        {Adapter::Vga, 0x00, VIDEO_SEGMENT_COLOUR, 0x03, 0x1A1A},
    };
    for (const Case& c : cases) {
        MachineConfig cfg;
        cfg.adapter = c.adapter;
        HeadlessHost h(cfg);
        EXPECT_EQ(bios_equipment() & 0x30, c.equipment_bits);
        EXPECT_EQ(video_display_segment(), c.display_segment);
        EXPECT_EQ(bios_ega_information(), c.ega_bl);
        EXPECT_EQ(bios_display_combination().ax, c.dcc_ax);
    }
}

TEST(VideoMemory, AccessIsClippedToTheSegment) {
    HeadlessHost h;
    uint8_t cells[4] = {'A', 0x1E, 'B', 0x70};
    video_write(VIDEO_SEGMENT_COLOUR, (24 * 80 + 79) * 2, cells, 4);
    EXPECT_EQ(h.char_at(24, 79), 'A');
    EXPECT_EQ(h.attribute_at(24, 79), 0x1E);
    video_write(VIDEO_SEGMENT_COLOUR, VIDEO_SEGMENT_SIZE - 2, cells, 4); // last cell only
    uint8_t back[4] = {1, 1, 1, 1};
    video_read(VIDEO_SEGMENT_COLOUR, VIDEO_SEGMENT_SIZE - 2, back, 4);
    EXPECT_EQ(back[0], 'A');
    EXPECT_EQ(back[2], 0);            // past the segment reads as 0
    video_write(0x1234, 0, cells, 4); // no memory there: ignored
    EXPECT_EQ(video_peek(0x1234, 0), 0);
}

TEST(VideoMemory, WriteCountChangesWithEveryWriteAndReset) {
    HeadlessHost h;
    const uint8_t cell[2] = {'A', 0x1E};
    uint32_t seen = video_display_writes();
    video_peek(VIDEO_SEGMENT_COLOUR, 0);
    uint8_t back[2];
    video_read(VIDEO_SEGMENT_COLOUR, 0, back, 2);
    EXPECT_EQ(video_display_writes(), seen); // looking changes nothing
    struct Case {
        const char* what;
        void (*change)(const uint8_t*);
    } cases[] = {
        {"poke", [](const uint8_t* c) { video_poke(VIDEO_SEGMENT_COLOUR, 10, c[0]); }},
        {"write", [](const uint8_t* c) { video_write(VIDEO_SEGMENT_COLOUR, 20, c, 2); }},
        {"mono write", [](const uint8_t* c) { video_write(VIDEO_SEGMENT_MONO, 20, c, 2); }},
        {"reset", [](const uint8_t*) { machine_reset(MachineConfig{}); }},
    };
    for (const Case& c : cases) {
        c.change(cell);
        EXPECT_NE(video_display_writes(), seen) << c.what;
        seen = video_display_writes();
    }
}

TEST(BiosVideo, BlankAreaAndCursor) {
    HeadlessHost h;
    bios_scroll_blank(2, 3, 2, 80, 0x4F); // right 80 is clipped to 79
    EXPECT_EQ(h.attribute_at(2, 3), 0x4F);
    EXPECT_EQ(h.attribute_at(2, 79), 0x4F);
    EXPECT_EQ(h.attribute_at(2, 2), 7);
    EXPECT_EQ(h.attribute_at(3, 0), 7);
    bios_set_cursor(5, 6);
    EXPECT_TRUE(h.cursor_visible());
    bios_set_cursor(25, 81);
    EXPECT_FALSE(h.cursor_visible());
}

TEST(Ports, SpeakerTonesReachTheHost) {
    HeadlessHost h;
    uint16_t divisor = static_cast<uint16_t>(TIMER_CLOCK_HZ / 100);
    port_out(PORT_TIMER_COMMAND, 0xB6);
    port_out(PORT_TIMER2, divisor & 0xFF);
    port_out(PORT_TIMER2, divisor >> 8);
    uint8_t gate = port_in(PORT_SPEAKER_GATE);
    port_out(PORT_SPEAKER_GATE, gate | 3);
    dos_sleep_until(dos_clock_ms() + 75);
    port_out(PORT_SPEAKER_GATE, gate);
    ASSERT_EQ(h.tones().size(), 1u);
    EXPECT_EQ(h.tones()[0].frequency_hz, 100u);
    EXPECT_EQ(h.tones()[0].length_ms, 75u);
}

// A host that logs, in order, what the PC asks of it, on a virtual clock; a
// wait without limit gets a key, so a read always ends.
struct LogHost final : Host {
    uint32_t now = 0;
    std::string log;
    uint32_t now_ms() override { return now; }
    void wait_input(int32_t timeout_ms) override {
        log += "wait " + std::to_string(timeout_ms) + "; ";
        if (timeout_ms < 0)
            console_feed('k');
        else
            now += static_cast<uint32_t>(timeout_ms);
    }
    void sleep_until(uint32_t deadline_ms) override {
        log += "sleep " + std::to_string(deadline_ms) + "; ";
        now = deadline_ms;
    }
    void speaker(bool on, uint32_t hz) override {
        log += (on ? "on " + std::to_string(hz) : std::string("off")) + " at " +
               std::to_string(now) + "; ";
    }
    void bell() override {}
    void write_stdout(const char*, std::size_t) override {}
    void present() override { log += "present; "; }
};

struct TimedTone : testing::Test {
    LogHost h;
    void SetUp() override {
        host_install(&h);
        machine_reset(MachineConfig{});
        h.now = 1000;
        h.log.clear();
    }
    void TearDown() override { host_install(nullptr); }
};

// The tone waits for the program's next wait or look, starts there once the
// display is up to date, and that wait is cut short to end it on time.
TEST_F(TimedTone, StartsAfterTheDisplayAtTheNextWaitAndEndsOnTime) {
    timed_tone(100, 75);
    EXPECT_TRUE(timed_tone_active());
    EXPECT_EQ(h.log, ""); // nothing until the program waits
    EXPECT_EQ(dos_read_char(), 'k');
    EXPECT_EQ(h.log, "present; on 100 at 1000; wait 75; off at 1075; wait -1; ");
    EXPECT_FALSE(timed_tone_active());
}

// The same tone asked for while it sounds is taken into it; another one
// follows it; a sleep is split to move the tones on time; a look (no wait)
// starts a tone as a wait does.
TEST_F(TimedTone, TheSameIsSharedOthersFollowAndSleepsMoveThemOnTime) {
    timed_tone(100, 75);
    EXPECT_FALSE(dos_input_status());
    timed_tone(100, 75);
    timed_tone(200, 75);
    dos_sleep_until(1300);
    EXPECT_EQ(h.log, "present; on 100 at 1000; wait 0; sleep 1075; off at 1075; "
                     "present; on 200 at 1075; sleep 1150; off at 1150; sleep 1300; ");
    timed_tone(100, 75); // the earlier one has ended: this one is new
    h.log.clear();
    dos_idle(500);
    EXPECT_EQ(h.log, "present; on 100 at 1300; wait 75; off at 1375; ");
}

// A run's tones follow one another, each ending at a wait.
TEST_F(TimedTone, ARunPlaysItsTonesInTurn) {
    const uint16_t run[] = {100, 300, 200};
    timed_tones(run, 3, 75);
    while (timed_tone_active())
        dos_idle(-1);
    EXPECT_EQ(h.log, "present; on 100 at 1000; wait 75; off at 1075; present; on 300 at 1075; "
                     "wait 75; off at 1150; present; on 200 at 1150; wait 75; off at 1225; ");
}

// finish plays a waiting or sounding tone to its end at once.
TEST_F(TimedTone, FinishPlaysItWhole) {
    timed_tone(100, 75);
    timed_tone_finish();
    EXPECT_EQ(h.log, "present; on 100 at 1000; sleep 1075; off at 1075; ");
    EXPECT_FALSE(speaker_on());
    h.log.clear();
    timed_tone_finish(); // nothing left to play
    EXPECT_EQ(h.log, "");
}

// A machine set up anew while a tone sounds forgets it: the same tone
// started afterwards (here the timer's power-on divisor) is sounded again,
// not taken for one still going.
TEST(Ports, ToneStartedAfterAResetReachesTheHost) {
    HeadlessHost h;
    port_out(PORT_SPEAKER_GATE, 3);
    machine_reset(MachineConfig{});
    h.clear_tones();
    port_out(PORT_SPEAKER_GATE, 3);
    dos_sleep_until(dos_clock_ms() + 20);
    port_out(PORT_SPEAKER_GATE, 0);
    ASSERT_EQ(h.tones().size(), 1u);
    EXPECT_EQ(h.tones()[0].length_ms, 20u);
}

TEST(Ports, RetraceBitAlternatesAndFontPlaneMapsOnlyWhenOpened) {
    HeadlessHost h;
    uint8_t a = port_in(PORT_CRT_STATUS_COLOUR) & 1;
    uint8_t b = port_in(PORT_CRT_STATUS_COLOUR) & 1;
    EXPECT_NE(a, b);
    EXPECT_EQ(crt_status_reads(), 2u);
    uint8_t before = vga_plane(2)[65 * 32];
    vga_write(65 * 32, 0xAA); // text-mode mapping: dropped
    EXPECT_EQ(vga_plane(2)[65 * 32], before);
    port_out16(PORT_SEQUENCER, 0x0704);
    port_out16(PORT_GRAPHICS, 0x0204);
    port_out16(PORT_GRAPHICS, 0x0005);
    port_out16(PORT_GRAPHICS, 0x0406);
    EXPECT_EQ(vga_read(65 * 32), before);
    port_out16(PORT_SEQUENCER, 0x0402);
    vga_write(65 * 32, 0xAA);
    EXPECT_EQ(vga_plane(2)[65 * 32], 0xAA);
    EXPECT_NE(vga_plane(0)[65 * 32], 0xAA);
}

TEST(Console, ScriptedBytesAndBlockingRead) {
    HeadlessHost h;
    h.type_key(317); // F3
    h.type("a");
    EXPECT_TRUE(dos_input_status());
    EXPECT_EQ(dos_read_char(), 0);
    EXPECT_EQ(dos_read_char(), 0x3D);
    EXPECT_EQ(dos_read_char(), 'a');
    EXPECT_FALSE(dos_input_status());
    EXPECT_THROW(dos_read_char(), HeadlessInputExhausted);
    h.pause(500);
    h.type("b");
    uint32_t t0 = dos_clock_ms();
    EXPECT_EQ(dos_read_char(), 'b');
    EXPECT_GE(dos_clock_ms() - t0, 500u);
}

uint16_t seen_conditions;
uint16_t seen_x, seen_y;
void record(uint16_t c, uint16_t x, uint16_t y) {
    seen_conditions = c;
    seen_x = x;
    seen_y = y;
}

TEST(MouseDriver, ReportsReachTheCallbackWithinTheRanges) {
    HeadlessHost h;
    ASSERT_EQ(mouse_driver_reset(), 0xFFFF);
    mouse_driver_set_x_range(0, 639);
    mouse_driver_set_y_range(0, 199);
    mouse_driver_set_callback(0x1F, record);
    h.mouse_press(10, 3);
    h.mouse_report(MOUSE_MOVED, 5000, -3);
    dos_idle();
    EXPECT_EQ(seen_conditions, MOUSE_MOVED);
    EXPECT_EQ(seen_x, 80);
    EXPECT_EQ(seen_y, 24);
    dos_idle();
    EXPECT_EQ(seen_conditions, MOUSE_LEFT_PRESSED);
    dos_idle();
    EXPECT_EQ(seen_x, 632); // clamped, whole cells in text mode
    EXPECT_EQ(seen_y, 0);

    MachineConfig none;
    none.mouse_driver = false;
    HeadlessHost h2(none);
    EXPECT_EQ(mouse_driver_reset(), 0);
}

} // namespace
} // namespace mk52

namespace mk52 {
namespace {

// A host that keeps the files elsewhere learns from the count that they
// changed: every change through the files services moves it, reading does not.
TEST(FileChanges, EveryChangeMovesTheCountReadingDoesNot) {
    char dir[] = "/tmp/mk52_changes_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string a = std::string(dir) + "/A.MKC", b = std::string(dir) + "/B.MKC";
    uint32_t before = file_change_count();
    auto moved = [&before] {
        const bool m = file_change_count() != before;
        before = file_change_count();
        return m;
    };
    FileHandle h = file_create(a.c_str(), true);
    ASSERT_NE(h, FILE_NONE);
    EXPECT_TRUE(moved());
    EXPECT_EQ(file_write(h, "abc", 3), 3);
    EXPECT_TRUE(moved());
    file_close(h);
    h = file_open(a.c_str(), FILE_READ_ONLY);
    char buffer[3];
    EXPECT_EQ(file_read(h, buffer, 3), 3);
    file_close(h);
    EXPECT_FALSE(moved());
    EXPECT_EQ(file_rename(a.c_str(), b.c_str()), FileError::None);
    EXPECT_TRUE(moved());
    EXPECT_EQ(file_save(a.c_str(), "xyz", 3), FileError::None);
    EXPECT_TRUE(moved());
    EXPECT_EQ(file_remove(a.c_str()), FileError::None);
    EXPECT_TRUE(moved());
    EXPECT_EQ(file_remove(a.c_str()), FileError::NotFound); // nothing there: nothing changed
    EXPECT_FALSE(moved());
    EXPECT_EQ(file_remove(b.c_str()), FileError::None);
    ::rmdir(dir);
}

// A failed call leaves its reason in file_last_error() whatever its result
// is: a value with -1 or FILE_NONE, or the FileError itself.
TEST(FileErrors, EveryFailureLeavesItsReason) {
    char dir[] = "/tmp/mk52_errors_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string missing = std::string(dir) + "/NONE.MKC";
    char buffer[4];
    struct Case {
        const char* call;
        std::function<bool()> failed; // true when the call reported a failure
        FileError reason;
    };
    const FileHandle not_open = 900;
    const Case cases[] = {
        {"open missing", [&] { return file_open(missing.c_str(), FILE_READ_ONLY) == FILE_NONE; },
         FileError::NotFound},
        {"open a directory", [&] { return file_open(dir, FILE_READ_ONLY) == FILE_NONE; },
         FileError::NotRegular},
        {"read not open", [&] { return file_read(not_open, buffer, 4) == -1; }, FileError::Failed},
        {"length not open", [&] { return file_length(not_open) == -1; }, FileError::Failed},
        {"seek not open", [&] { return file_seek(not_open, 0) == FileError::Failed; },
         FileError::Failed},
        {"remove missing", [&] { return file_remove(missing.c_str()) == FileError::NotFound; },
         FileError::NotFound},
        {"rename missing", [&] { return file_rename(missing.c_str(), dir) == FileError::NotFound; },
         FileError::NotFound},
    };
    for (const Case& c : cases) {
        // A stale reason that the call must replace.
        const char* stale = c.reason == FileError::NotRegular ? missing.c_str() : dir;
        ASSERT_EQ(file_open(stale, FILE_READ_ONLY), FILE_NONE);
        ASSERT_NE(file_last_error(), c.reason) << c.call;
        EXPECT_TRUE(c.failed()) << c.call;
        EXPECT_EQ(file_last_error(), c.reason) << c.call;
    }
    ::rmdir(dir);
}

// The case-ignoring look-ups: one match found, none, several, and a path
// longer than the room given, each with its own reason.
TEST(FileErrors, CaseIgnoringLookUpsTellWhyNothingWasFound) {
    char dir[] = "/tmp/mk52_case_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    for (const char* sub : {"/Sub", "/two", "/TWO"})
        ASSERT_EQ(::mkdir((d + sub).c_str(), 0700), 0);
    for (const char* file : {"/Sub/Prog.mkc", "/Sub/dup.mkc", "/Sub/DUP.MKC"}) {
        const FileHandle h = file_create((d + file).c_str(), true);
        ASSERT_NE(h, FILE_NONE);
        file_close(h);
    }
    struct Case {
        std::string name;
        bool file; // file_find_ignoring_case, else the directories only
        int32_t room;
        FileError result;
        std::string found;
    };
    const Case cases[] = {
        {d + "/SUB/PROG.MKC", true, 256, FileError::None, d + "/Sub/Prog.mkc"},
        {d + "/SUB/PROG.MKC", false, 256, FileError::None, d + "/Sub/PROG.MKC"},
        {d + "/SUB/NONE.MKC", true, 256, FileError::NotFound, ""},
        {d + "/SUB/Dup.Mkc", true, 256, FileError::Ambiguous, ""},
        {d + "/OTHER/PROG.MKC", true, 256, FileError::NotFound, ""},
        {d + "/OTHER/PROG.MKC", false, 256, FileError::NotFound, ""},
        {d + "/Two/PROG.MKC", false, 256, FileError::Ambiguous, ""},
        {d + "/Two/PROG.MKC", true, 256, FileError::Ambiguous, ""},
        {d + "/SUB/PROG.MKC", true, 10, FileError::BadName, ""},
        {d + "/SUB/PROG.MKC", false, 10, FileError::BadName, ""},
    };
    for (const Case& c : cases) {
        char found[256] = "";
        const FileError e =
            c.file ? file_find_ignoring_case(c.name.c_str(), found, c.room)
                   : file_find_directories_ignoring_case(c.name.c_str(), found, c.room);
        EXPECT_EQ(e, c.result) << c.name << (c.file ? " file" : " directories");
        if (e == FileError::None)
            EXPECT_EQ(found, c.found) << c.name;
        else
            EXPECT_EQ(file_last_error(), c.result) << c.name;
    }
    for (const char* file : {"/Sub/Prog.mkc", "/Sub/dup.mkc", "/Sub/DUP.MKC"})
        ::unlink((d + file).c_str());
    for (const char* sub : {"/Sub", "/two", "/TWO"})
        ::rmdir((d + sub).c_str());
    ::rmdir(dir);
}

} // namespace
} // namespace mk52
