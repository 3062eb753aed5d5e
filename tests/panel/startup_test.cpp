/*
 * Drives the real start-up, key loop and shutdown on the headless host and checks the screen,
 * calculator state, module state and PPZU.MKL they leave. Most tests call start() and then keys(),
 * which runs the loop until the script is used up; keys("") therefore means "stop at the wait for
 * the first key", after the first redraw. The modules' state is global to the process, so each
 * test depends on the fixture's modules_reset() and panel_shut_down() to begin and end cleanly.
 * The PPZU file is named by a relative path and lands in the test's own directory.
 */
#include "panel_test_support.h"

#include "engine/ppzu.h"
#include "engine/random.h"
#include "forms/form.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "panel/calculator_main.h"
#include "panel/face.h"
#include "panel/module_reset.h"
#include "platform/files.h"
#include "window/output.h"
#include "window/video.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace mk52::test {
namespace {

// The screen while the calculator waits for its first key. The face has been
// made active by the first redraw, so it now lies over the bottom row of the
// БРП-3 box.
const std::vector<std::string> FIRST_KEY_SCREEN = {
    "┌──────────────────────ЭМУЛЯТОР МИКРОКАЛЬКУЛЯТОРА  МК 52───────────────────────┐",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╔═══════БРП-3═══════╗░░░░░│",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ ┌─────┐   ┌─────┐ ║ ░░░░│",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ │█────│   │█────│ ║ ░░░░│",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ └─────┘   └─────┘ ║ ░░░░│",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║  1   2    ОТКЛ ВКЛ║ ░░░░│",
    "│╔╡■╞══════════════════════╦═════════════════════════════════════════════════╗░│",
    "│║                         ║                                                 ║ │",
    "│║   ЭЛЕКТРОНИКА  МК-52    ║        x<0   L0  sin[x] cos{x}tgmax   √    1/x  ║ │",
    "│║┌───────────────────────┐║   F    ШГ►   П►x    7     8     9     -     ÷   ║ │",
    "│║│  0                    │║                                                 ║ │",
    "│║└───────────────────────┘║        x=0   L1  asin|x|acosЗHatgo◄' PIo►'  x²  ║ │",
    "│║ ┌─────┐ ┌─────┐ ┌─────┐ ║   K    ШГ◄   x►П    4     5     6     +     *  f║ │",
    "│║ │█────│ │     │ │     │ ║                                                 ║ │",
    "│║ └─────┘ └─────┘ └─────┘ ║        x≥0   L2    e^x   lg lno◄'\" x^yo►'\" BxCч ║ │",
    "│║ Дес Шес                 ║   ↑↓   B/O    БП    1     2     3     ↔     B↑ e║ │",
    "│║ ┌─────┐ ┌─────┐ ┌─────┐ ║                                                 ║ │",
    "│║ │█────│ │█────│ │█────│ ║       x!=0   L3  10^xHOП  ↕^  ABTV ПPГ(+) CFИHB ║ │",
    "│║ └─────┘ └─────┘ └─────┘ ║   A↑   C/П    ПП    0     .    /-/    BП    Cx  ║ │",
    "│║ C  З CЧ P ГPД Г  Д   П  ║                           a     b     c     d   ║ │",
    "│╚═════════════════════════╩═════════════════════════════════════════════════╝ │",
    "│░                                                                             │",
    "│░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│",
    "└──────────────────────────────────────────────────────────────────────────────┘",
};

using StartUp = PanelTest;

TEST_F(StartUp, ScreenBeforeTheFirstKeyIsTheFace) {
    start();
    // True means the loop ran out of script while waiting for a key; false would mean it had
    // returned as on Esc.
    ASSERT_TRUE(keys(""));
    EXPECT_EQ(host.screen_lines(), FIRST_KEY_SCREEN);
}

// Here the key loop is not run, so the windows still lie in the order start-up opened them. The
// box covers screen rows 2 to 7 and the face begins at row 7, so that one shared row tells which
// is on top.
TEST_F(StartUp, BeforeTheFirstRedrawTheBrpBoxLiesOverTheFace) {
    start();
    EXPECT_EQ(host.char_at(7, 52), 0xCD); // the face's top row up to the box
    EXPECT_EQ(host.char_at(7, 53), 0xC8); // ╚ of the box
    EXPECT_EQ(host.char_at(7, 73), 0xBC); // ╝
}

// Each legend and label keeps its attribute class on the screen.
TEST_F(StartUp, LegendsAndLabelsShowInTheirAttributeClasses) {
    start();
    ASSERT_TRUE(keys(""));
    struct Cell {
        int face_row, face_column;
        int attr;
    };
    // Positions count from the face's corner, not the screen's: {2, 4} is screen row 9, column 5,
    // the first letter of the brand name. {4, 3} is the first of the 20 cells display() reads, and
    // {4, 23} is the cell just after them, which must have the display's attribute too.
    const Cell cells[] = {
        {3, 29, ATTR_F_KEY},
        {6, 29, ATTR_K_KEY},
        {3, 35, ATTR_DARK_KEY},
        {12, 41, ATTR_DARK_KEY},
        {3, 47, ATTR_LIGHT_KEY},
        {9, 71, ATTR_LIGHT_KEY},
        {12, 65, ATTR_LIGHT_KEY},
        {12, 71, ATTR_CX_KEY},
        {12, 73, ATTR_CX_KEY},
        {2, 4, ATTR_BRAND},
        {2, 21, ATTR_BRAND},
        {2, 35, ATTR_F_LABEL},
        {2, 48, ATTR_K_LABEL},
        {5, 61, ATTR_K_LABEL},
        {8, 73, ATTR_K_LABEL},
        {11, 70, ATTR_F_LABEL},
        {9, 2, ATTR_LETTER},
        {13, 72, ATTR_LETTER},
        {6, 75, ATTR_LETTER},
        {4, 3, DISPLAY_ATTR_START},
        {4, 23, DISPLAY_ATTR_START},
        {0, 0, 0x20},
        {1, 1, 0x20},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(host.attribute_at(FACE_TOP + c.face_row, FACE_LEFT + c.face_column), c.attr)
            << "face row " << c.face_row << ", column " << c.face_column;
    // The БРП-3 box: its legend in the letter class, its name in the box's own.
    EXPECT_EQ(host.attribute_at(2 + 4, 53 + 3), ATTR_LETTER);
    // Row 2, column 53 is the box's corner; eight columns on stands the first letter of its name.
    EXPECT_EQ(host.attribute_at(2 + 0, 53 + 8), 0x20);
}

TEST_F(StartUp, CalculatorStartsCleared) {
    start();
    ASSERT_TRUE(keys(""));
    EXPECT_EQ(display_trimmed(), " 0");
    // Both states must start alike, not just the one on show.
    for (const CalcState* s : {&p.program_state, &p.live_state}) {
        EXPECT_EQ(s->pc, 0);
        EXPECT_EQ(s->x, 0.0);
        EXPECT_EQ(s->entry_pos, ENTRY_DONE);
        EXPECT_EQ(s->prog_mode, ProgMode::Automatic);
        EXPECT_EQ(s->ret_depth, 0);
    }
    EXPECT_EQ(ppzu_bank(), 0);
    EXPECT_EQ(p.prefix_f, Flag::Off);
    EXPECT_EQ(p.prefix_k, Flag::Off);
    EXPECT_EQ(p.display_switch, DisplaySwitch::Decimal);
    EXPECT_EQ(p.power_switch, PowerSwitch::Off);
}

// Every module a run leaves changed is back at its start values, so a second
// start-up in the same process begins like the first.
TEST_F(StartUp, ResetListPutsEveryModuleBack) {
    start();
    ASSERT_TRUE(keys("5"));
    // The ASSERTs before the reset prove that a value really has left its start value; without
    // them the checks after it could pass with nothing reset.
    ASSERT_NE(mouse_state().mouse_present, 0);
    ASSERT_GT(win_table().open_count, 0);
    key_push('a');
    key_hold_window_move(1);
    key_set_help_context("help");
    random_next();
    ppzu_set_bank(1);
    display_attr_set(0x1F);
    char buffer[] = "   ";
    // The field is added but its form is never run, so what it leaves in the forms module is for
    // the reset to drop.
    ASSERT_EQ(field_add(nullptr, -1, 0, 0, buffer, "XXX", nullptr, nullptr, nullptr, -1, -1, -1,
                        FIELD_TEXT, nullptr, nullptr, nullptr),
              0);
    win_goto(5, 6);
    ASSERT_EQ(output_state().screen_row, 5);
    vid_state_for_tests().columns = 40; // last: nothing is drawn with it

    // Called without panel_shut_down() first, so the reset alone has to undo everything above.
    modules_reset();
    EXPECT_EQ(keyboard_state().pending_count, 0);
    EXPECT_EQ(keyboard_state().in_window_move, 0);
    EXPECT_EQ(keyboard_state().help_context, nullptr);
    EXPECT_EQ(mouse_state().mouse_present, 0);
    EXPECT_EQ(win_table().open_count, 0);
    EXPECT_EQ(output_state().screen_row, 0);
    EXPECT_EQ(output_state().screen_col, 0);
    EXPECT_EQ(random_seed(), 1u);
    EXPECT_EQ(ppzu_bank(), 0);
    EXPECT_EQ(vid_state().columns, 80);
    EXPECT_EQ(display_attr(), DISPLAY_ATTR_START);
    EXPECT_EQ(forms_state().current_form, nullptr);
    // p refers to the one global panel state, so it shows the reset without being fetched again.
    EXPECT_EQ(p.live_state.x, 0.0);
}

TEST_F(StartUp, CreatesThePpzuFileAndKeepsAnExistingOne) {
    start();
    ASSERT_NE(ppzu_handle(), FILE_NONE);
    EXPECT_EQ(std::filesystem::file_size("PPZU.MKL"), 20005u);
    // TearDown shuts down once more after the second start(), so start-up and shutdown must bear
    // being repeated in one process.
    panel_shut_down();

    // A byte of bank 1 changed by hand survives the next start-up.
    {
        // Opening for both in and out keeps the contents; out alone would cut the file to nothing.
        // The block closes the stream, and so writes the byte out, before start() opens the file
        // again.
        std::fstream f("PPZU.MKL", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(7);
        f.put('\x33');
    }
    start();
    ASSERT_NE(ppzu_handle(), FILE_NONE);
    std::ifstream f("PPZU.MKL", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 20005u);
    EXPECT_EQ(bytes[7], '\x33');
}

TEST_F(StartUp, UnusablePpzuFileDoesNotStopStartUp) {
    // A directory takes the file's name, so the file can be neither opened nor created.
    std::filesystem::create_directory("PPZU.MKL"); // cannot be opened as a file
    start();
    EXPECT_EQ(ppzu_handle(), FILE_NONE);
    ASSERT_TRUE(keys("7"));
    EXPECT_EQ(display_trimmed(), " 7");
}

TEST_F(StartUp, EscQuitsAndShutdownLeavesABlankScreenWithTheCursorParked) {
    // The script is queued beforehand because calculator_main() does its own start-up and returns
    // only when the key loop ends.
    host.type("12");
    // 27 is Esc. Without it the loop would run out of keys and HeadlessInputExhausted would leave
    // calculator_main(), since only the fixture's loop() catches it.
    host.type_key(27);
    EXPECT_EQ(calculator_main(), 0);
    for (const std::string& line : host.screen_lines())
        EXPECT_EQ(line, std::string(80, ' '));
    EXPECT_EQ(host.cursor_row(), 23);
    EXPECT_EQ(host.cursor_column(), 0);
    EXPECT_EQ(ppzu_handle(), FILE_NONE);
}

TEST_F(StartUp, WithoutAMouseDriverKeysStillWork) {
    MachineConfig config;
    config.mouse_driver = false;
    // This second host takes over from the fixture's as the installed machine, so it must exist
    // before start().
    HeadlessHost no_mouse(config);
    start();
    no_mouse.type("42");
    // loop() and not keys(), because keys() would type into the fixture's host. display_trimmed()
    // below still reads through that host and relies on both showing the same video memory.
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 42");
    // Only the brand name's row is compared: the display row now holds 42 and differs from the
    // first-key screen.
    EXPECT_EQ(no_mouse.screen_lines()[9], FIRST_KEY_SCREEN[9]);
    panel_shut_down(); // while this machine is still the one installed
}

} // namespace
} // namespace mk52::test
