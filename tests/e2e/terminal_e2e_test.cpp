/*
 * Runs the built program in a pseudo-terminal and checks what a user meets there: the face and its
 * colours, keys, mouse, resizing, stopping and ending. Input goes in through the fixture's term,
 * and the tests read the screen, modes and raw output that the session has gathered from the
 * program. Output arrives some time after the input that causes it, so a test waits for a visible
 * sign of one step before it takes the next. Tests of the colours compile a terminal description
 * into the temporary directory first, and tests of restoring put a shell's line on the screen
 * before the start.
 */
#include "tests/e2e/e2e_support.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <termios.h>

namespace mk52 {
namespace {

TEST_F(Mk52Terminal, StartUpShowsTheWholeFace) {
    start();
    EXPECT_NE(term.row(9).find("ЭЛЕКТРОНИКА  МК-52"), std::string::npos);
    // Legends with the font's arrow and maths glyphs, labels above the keys.
    EXPECT_NE(term.row(10).find("ШГ►   П►x    7     8     9     -     ÷"), std::string::npos)
        << term.screen();
    EXPECT_NE(term.row(19).find("A↑   C/П    ПП    0     .    /-/    BП    Cx"), std::string::npos);
    EXPECT_NE(term.row(9).find("x<0   L0  sin[x] cos{x}tgmax   √    1/x"), std::string::npos);
    EXPECT_NE(term.row(12).find("x²"), std::string::npos);
    EXPECT_NE(term.row(15).find("x≥0"), std::string::npos);
    // Both columns are included and blanks at the ends are dropped: columns 2 to 9 are eight
    // cells, the text has seven characters.
    EXPECT_EQ(text_at(16, 2, 9), "Дес Шес");
    EXPECT_EQ(text_at(1, 1, 5), "░░░░░");
    EXPECT_EQ(display(), "0");
    // PC colours in the VGA palette: the F key black on brown, Cx white on
    // red, the display light green on black.
    TermCell f = term.cell(10, 31);
    EXPECT_EQ(f.text, "F");
    // Indices from 16 up lie in the colour cube, 16 + 36r + 6g + b with steps 0 to 5. 130 is r 3,
    // g 1, b 0, a brown; 124 is r 3 alone; 231 is 5, 5, 5; 83 is 1, 5, 1, a light green.
    EXPECT_EQ(f.bg, 130);
    EXPECT_EQ(f.fg, 16);
    TermCell cx = term.cell(19, 73);
    EXPECT_EQ(cx.text, "C");
    EXPECT_EQ(cx.bg, 124);
    EXPECT_EQ(cx.fg, 231);
    TermCell zero = term.cell(11, 5);
    EXPECT_EQ(zero.text, "0");
    EXPECT_EQ(zero.fg, 83);
    EXPECT_EQ(zero.bg, 16);
    // The terminal is in the program's modes: another screen, the mouse reported.
    EXPECT_TRUE(term.alternate_screen());
    EXPECT_NE(term.mouse_mode(), 0);
}

// The whole screen at start-up, as the browser tests expect it too.
TEST_F(Mk52Terminal, StartUpScreenIsTheExpectedFace) {
    start();
    std::ifstream expected_file(MK52_START_FACE);
    ASSERT_TRUE(expected_file) << MK52_START_FACE;
    std::string line;
    for (int r = 0; r < 25; ++r) {
        // A file with fewer than 25 lines ends the test here instead of comparing the last line
        // again. The comparison is exact, so a blank missing at the end of a line counts too.
        ASSERT_TRUE(std::getline(expected_file, line));
        EXPECT_EQ(term.row(r), line) << "row " << r;
    }
}

// What the terminal showed before mk52 started is back, the modes are the
// shell's again.
void expect_restored(const PtySession& term) {
    // These are EXPECTs, so one failure still lets the others report which part of the terminal
    // was left changed.
    EXPECT_FALSE(term.alternate_screen());
    EXPECT_TRUE(term.cursor_visible());
    EXPECT_EQ(term.mouse_mode(), 0);
    // This line comes from shown_before, so a caller has to set that option to the same text
    // before it starts the program.
    EXPECT_NE(term.row(0).find("shell$ before mk52"), std::string::npos) << term.screen();
    EXPECT_EQ(term.screen().find("МИКРОКАЛЬКУЛЯТОРА"), std::string::npos);
    termios t = term.modes();
    // A full-screen program turns these off to get single keys. Left off, the shell would get no
    // edited lines, no echo, no Ctrl-C and no newline from Enter.
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_lflag & ISIG);
    EXPECT_TRUE(t.c_iflag & ICRNL);
}

// The palette indices expected at fixed cells of the face for one value of TERM.
struct ColourCase {
    const char* term_type;
    int f_key_bg; // brown
    int cx_bg;    // red
    int cx_fg;    // bright white
    bool cx_bold; // bright only by bold
    int title_bg; // blue: PC 1, the terminal's 4
};

// Joins the fixture with a parameter, so every terminal type runs as a test of its own with a
// fresh session and directory.
class Mk52TerminalColours : public Mk52Terminal,
                            public ::testing::WithParamInterface<ColourCase> {};

// The common terminal types lack a sixteen-colour xterm: describe one.
const char SIXTEEN_COLOURS[] = "mk52-16color|xterm with sixteen colours,\n"
                               "\tcolors#16, pairs#256,\n"
                               "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e%p1%{92}%+%d%;m,\n"
                               "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{82}%+%d%;m,\n"
                               "\tuse=xterm,\n";

// The same with a palette the program may set (as xterm does it).
const char SETTABLE_PALETTE[] =
    "mk52-palette|sixteen colours and a settable palette,\n"
    "\tccc, initc=\\E]4;%p1%d;rgb\\:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/"
    "%p4%{255}%*%{1000}%/%2.2X\\E\\\\,\n"
    "\toc=\\E]104\\007,\n"
    "\tcolors#16, pairs#256,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e%p1%{92}%+%d%;m,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{82}%+%d%;m,\n"
    "\tuse=xterm,\n";

// Leaves the compiled entry in the terminfo directory under the given one. The program finds it
// only if the caller also puts that path in TERMINFO. The ASSERT returns from this function alone,
// not from the calling test.
void compile_terminfo(const std::string& directory, const std::string& source_text) {
    std::string source = directory + "/terminal.src";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before tic reads it.
    std::ofstream(source) << source_text;
    std::string command = "tic -o '" + directory + "/terminfo' '" + source + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "tic (ncurses-bin) is needed";
}

TEST_F(Mk52Terminal, TerminalThatCanSetItsPaletteGetsTheVgaColoursAndItsOwnBack) {
    compile_terminfo(dir.path, SETTABLE_PALETTE);
    PtyOptions options;
    options.environment.push_back("TERMINFO=" + dir.path + "/terminfo");
    start(options, "", "mk52-palette");
    // Brown (PC 6, the terminal's 3) is 170, 85, 0 on the 0-1000 scale and back.
    EXPECT_NE(term.output().find("\033]4;3;rgb:A9/54/00\033\\"), std::string::npos);
    // Both conversions round down. For brown, 170 becomes 666 of 1000, and 666 * 255 / 1000 gives
    // 169, A9; 85 becomes 333 and then 84, 54. Full 255 becomes 1000 and comes back as FF.
    EXPECT_NE(term.output().find("\033]4;9;rgb:FF/54/54\033\\"), std::string::npos); // light red
    // The output is kept from the start on, so the reset must be shown absent before Esc;
    // otherwise finding it later would not prove that the exit sent it.
    EXPECT_EQ(term.output().find("\033]104\007"), std::string::npos);
    term.send(ESC_KEY);
    ASSERT_NE(term.wait_exit(KEY_TIMEOUT_MS), -1);
    EXPECT_NE(term.output().find("\033]104\007"),
              std::string::npos); // the terminal's own palette again
}

TEST_P(Mk52TerminalColours, PcColoursInTheTerminalsOrder) {
    const ColourCase& c = GetParam();
    PtyOptions options;
    // Only this type needs an entry made for it; the other two are looked up in the system's own
    // terminal descriptions.
    if (std::string(c.term_type) == "mk52-16color") {
        compile_terminfo(dir.path, SIXTEEN_COLOURS);
        options.environment.push_back("TERMINFO=" + dir.path + "/terminfo");
    }
    start(options, "", c.term_type);
    // PC colours have blue in bit 0 and red in bit 2, the terminal's the other way round. With
    // sixteen colours brown goes from 6 to 3, red from 4 to 1 and blue from 1 to 4, while bright
    // white stays 15. With eight colours, bright white is 7 and bold.
    EXPECT_EQ(term.cell(10, 31).bg, c.f_key_bg);
    EXPECT_EQ(term.cell(19, 73).bg, c.cx_bg);
    EXPECT_EQ(term.cell(19, 73).fg, c.cx_fg);
    EXPECT_EQ(term.cell(19, 73).bold, c.cx_bold);
    EXPECT_EQ(term.cell(1, 10).bg, c.title_bg);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Mk52TerminalColours,
                         ::testing::Values(ColourCase{"xterm-256color", 130, 124, 231, false, 19},
                                           ColourCase{"mk52-16color", 3, 1, 15, false, 4},
                                           ColourCase{"xterm", 3, 1, 7, true, 4}),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // xterm-256color becomes xterm_256color.
                             std::string name = info.param.term_type;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST_F(Mk52Terminal, CalculationTypedAtTheKeyboard) {
    start();
    // S is В↑, which parts the 12 from the 3. The sum 15 is then the first operand of the next
    // step: 15 times 7 is 105.
    term.send("12S3+");
    EXPECT_TRUE(wait_display("15")) << display();
    term.send("7*");
    EXPECT_TRUE(wait_display("105")) << display();
    // Each key is echoed in the top corner, the code executed beside it.
    EXPECT_EQ(text_at(3, 3, 3), "*");
    EXPECT_EQ(text_at(3, 7, 8), "12");
}

TEST_F(Mk52Terminal, FAndKPrefixedKeys) {
    start();
    term.send("F");
    ASSERT_TRUE(term.wait_for([&] { return text_at(10, 30, 32) == "■F■"; }, KEY_TIMEOUT_MS))
        << term.row(10);
    term.send("+"); // F + : pi
    EXPECT_TRUE(wait_display("3.141592654")) << display();
    // The second key uses the prefix up and its marks go out, so the digits that follow are plain
    // digits.
    EXPECT_EQ(text_at(10, 30, 32), "F");
    term.send("2.75K");
    ASSERT_TRUE(term.wait_for([&] { return text_at(13, 30, 32) == "■K■"; }, KEY_TIMEOUT_MS))
        << term.row(13);
    term.send("7"); // K 7 : integer part
    EXPECT_TRUE(wait_display("2")) << display();
}

TEST_F(Mk52Terminal, ProgramKeyedInProgrammingModeAndRun) {
    start();
    term.send("FE"); // F ВП: programming mode
    ASSERT_TRUE(wait_display("000")) << display();
    // The newest code stands on the left: В↑ is 0E, + is 10 and С/П is 50, and the counter has
    // moved to address 003.
    term.send("S+G"); // В↑ + С/П
    EXPECT_TRUE(wait_display("50 10 0E       003")) << display();
    term.send("F\\"); // F /-/: automatic mode
    ASSERT_TRUE(wait_display("0")) << display();
    // В/О sets the address back to 0 and leaves 21 in the display. The program then copies it with
    // В↑, adds the two and stops at 42.
    term.send("21B"); // 21, В/О
    term.send("G");   // С/П runs the program from address 0
    EXPECT_TRUE(wait_display("42")) << display();
}

TEST_F(Mk52Terminal, MouseClickOnAKey) {
    start();
    // Mouse helpers take the column first and then the row, counted from 0, the reverse of cell()
    // and text_at().
    term.send(mouse_click(49, 10)); // the 7 key
    ASSERT_TRUE(wait_display("7")) << display();
    term.send(mouse_click(54, 10)); // the 8 key
    EXPECT_TRUE(wait_display("78")) << display();
    // Pressed on 9, released on the minus key: no key at all.
    term.send(mouse_report(0, 61, 10, false) + mouse_report(32, 66, 10, false) +
              mouse_report(0, 66, 10, true));
    // A key that does nothing gives no sign to wait for, so another digit is typed: had the 9 been
    // taken, the display would read 7890, and a minus would have ended the number.
    term.send("0");
    EXPECT_TRUE(wait_display("780")) << display();
}

TEST_F(Mk52Terminal, MouseClicksMoveSwitchesAndTheCloseBoxQuits) {
    start();
    EXPECT_EQ(text_at(18, 4, 8), "█────");
    term.send(mouse_click(6, 18)); // the ППЗУ mode switch
    ASSERT_TRUE(term.wait_for([&] { return text_at(18, 4, 8) == "──█──"; }, KEY_TIMEOUT_MS))
        << term.row(18);
    // Both clicks hit the middle of a five-cell slot. The ППЗУ switch stops there, this one goes
    // on to the right end.
    term.send(mouse_click(58, 4)); // the БРП-3 bank switch
    ASSERT_TRUE(term.wait_for([&] { return text_at(4, 56, 60) == "────█"; }, KEY_TIMEOUT_MS))
        << term.row(4);
    term.send(mouse_click(3, 7)); // the close box ■
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    // A timeout is -1, not a wait status, so it is ruled out before the macros take the value
    // apart.
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(term.alternate_screen());
}

TEST_F(Mk52Terminal, MousePointerFollowsTheMouse) {
    start();
    // The colour-swap pointer: the cell under the mouse shows its colours swapped.
    TermCell before = term.cell(1, 10);
    // 35 is the report for movement with no button down: 32 for movement plus 3 for no button.
    term.send(mouse_report(35, 10, 1, false));
    ASSERT_TRUE(term.wait_for([&] { return term.cell(1, 10).bg != before.bg; }, KEY_TIMEOUT_MS));
    EXPECT_EQ(term.cell(1, 10).fg, before.bg);
    // Two columns on, the old cell must get its own colours back, or the pointer would leave a
    // trail.
    term.send(mouse_report(35, 12, 1, false));
    EXPECT_TRUE(term.wait_for([&] { return term.cell(1, 10).bg == before.bg; }, KEY_TIMEOUT_MS));
}

TEST_F(Mk52Terminal, F2ChangesNothing) {
    start();
    term.send("5");
    ASSERT_TRUE(wait_display("5"));
    // The display may be right while other cells are still being drawn, so the picture is taken
    // only once output has stopped.
    term.settle(300, 3000);
    std::string before = term.screen();
    term.send(F2_KEY);
    term.settle(300, 3000);
    EXPECT_EQ(term.screen(), before);
    // 56 shows that F2 did not end the entry of the number either.
    term.send("6");
    EXPECT_TRUE(wait_display("56")) << display();
}

TEST_F(Mk52Terminal, FormsBellIsTheTerminalBell) {
    start();
    term.send(F3_KEY);
    ASSERT_TRUE(term.wait_text("Имя файла", KEY_TIMEOUT_MS)) << term.screen();
    EXPECT_EQ(term.bells(), 0);
    term.send("\033[6~"); // PgDn: the one-field dialog has no next window
    EXPECT_TRUE(term.wait_for([&] { return term.bells() == 1; }, KEY_TIMEOUT_MS));
    term.send(ESC_KEY);
    // The dialog has to be gone first, or the 8 could be typed into its field.
    ASSERT_TRUE(term.wait_for([&] { return term.screen().find("Имя файла") == std::string::npos; },
                              KEY_TIMEOUT_MS));
    term.send("8");
    EXPECT_TRUE(wait_display("8")) << display();
}

TEST_F(Mk52Terminal, CyrillicLetterOnAKeyWithoutMeaningIsRefused) {
    start();
    term.send("4");
    ASSERT_TRUE(wait_display("4"));
    term.send("Ж");
    // The key is the one in its place on a Russian layout, ':' (its echo
    // shows it), which means nothing.
    ASSERT_TRUE(term.wait_for([&] { return text_at(3, 3, 3) == ":"; }, KEY_TIMEOUT_MS))
        << term.row(3);
    // The refused key leaves the number open, so the 2 joins the 4.
    term.send("2");
    EXPECT_TRUE(wait_display("42")) << display();
}

TEST_F(Mk52Terminal, TooSmallTerminalShowsANoticeAndTheFaceComesBack) {
    start();
    term.send("9");
    ASSERT_TRUE(wait_display("9"));
    term.resize(20, 60);
    // Waiting for the notice keeps the two resizes apart; sent back to back, they could be seen as
    // one with no change of size.
    ASSERT_TRUE(term.wait_text("at least 80 x 24", KEY_TIMEOUT_MS)) << term.screen();
    EXPECT_EQ(term.screen().find("МИКРОКАЛЬКУЛЯТОРА"), std::string::npos);
    term.resize(25, 80);
    EXPECT_TRUE(term.wait_for(
        [&] { return display() == "9" && term.row(2).find("БРП-3") != std::string::npos; },
        KEY_TIMEOUT_MS))
        << term.screen();
    EXPECT_EQ(term.screen().find("at least"), std::string::npos);
}

TEST_F(Mk52Terminal, NoticeInANarrowTerminalIsWrappedNotCut) {
    PtyOptions options;
    options.rows = 8;
    options.columns = 30;
    // Starts the session directly, since at this size there is no face to wait for.
    ASSERT_TRUE(term.start(MK52_PROGRAM, in_test_setting(options)));
    ASSERT_TRUE(term.wait_text("This one is 30 x 8.", STARTUP_TIMEOUT_MS)) << term.screen();
    term.settle(200, 3000);
    std::string s = term.screen();
    // screen() puts a newline between rows, so a phrase is found only if it stands whole on one
    // row. The first has 27 characters, and "least" would make it 33 of 30; the last fills all 30
    // columns.
    for (const char* words : {"mk52 needs a terminal of at", "least 80 x 24.",
                              "Нужен терминал не меньше 80 ×", "Please make the window larger."})
        EXPECT_NE(s.find(words), std::string::npos) << words << "\n" << s;
}

TEST_F(Mk52Terminal, StartedInATooSmallTerminalTheFaceComesWithTheResize) {
    PtyOptions options;
    // One row short of the 24 needed, with the width just enough.
    options.rows = 23;
    options.columns = 80;
    ASSERT_TRUE(term.start(MK52_PROGRAM, in_test_setting(options)));
    ASSERT_TRUE(term.wait_text("at least 80 x 24", STARTUP_TIMEOUT_MS)) << term.screen();
    EXPECT_NE(term.screen().find("This one is 80 x 23"), std::string::npos);
    term.resize(25, 80);
    EXPECT_TRUE(term.wait_for([&] { return face_complete(); }, KEY_TIMEOUT_MS)) << term.screen();
}

TEST_F(Mk52Terminal, LargerTerminalKeepsTheScreenAtTheTopLeft) {
    PtyOptions options;
    options.rows = 40;
    options.columns = 120;
    start(options);
    EXPECT_EQ(term.cell(0, 0).text, "┌");
    EXPECT_EQ(term.cell(24, 79).text, "┘");
    // The face ends at column 79 and row 24; the space to the right and below stays blank.
    EXPECT_EQ(text_at(0, 80, 119), "");
    EXPECT_EQ(text_at(30, 0, 119), "");
}

TEST_F(Mk52Terminal, EscEndsTheProgramWithTheTerminalRestored) {
    PtyOptions options;
    options.shown_before = "shell$ before mk52\r\n";
    start(options);
    term.send(ESC_KEY);
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_restored(term);
}

TEST_F(Mk52Terminal, SuspendedTheShellHasTheTerminalAndContinuedTheFaceIsBack) {
    PtyOptions options;
    options.shown_before = "shell$ before mk52\r\n";
    // SIGTSTP does not stop a process group without a parent in the session, so a plain start
    // would not do here.
    options.as_job = true;
    start(options);
    term.send("6");
    ASSERT_TRUE(wait_display("6"));
    // This signal can be caught, so the program can give the screen and modes back before it
    // stops.
    term.signal_foreground(SIGTSTP);
    ASSERT_TRUE(term.wait_for([&] { return !term.alternate_screen(); }, KEY_TIMEOUT_MS));
    term.settle(300, 3000); // stopped: nothing more arrives
    expect_restored(term);
    term.signal_foreground(SIGCONT);
    ASSERT_TRUE(
        term.wait_for([&] { return term.alternate_screen() && display() == "6"; }, KEY_TIMEOUT_MS))
        << term.alternate_screen() << " [" << display() << "]";
    EXPECT_NE(term.mouse_mode(), 0);
    EXPECT_FALSE(term.cursor_visible()); // hidden again, as on the face before
    EXPECT_FALSE(term.modes().c_lflag & ICANON);
    // 61 shows that the number being typed lived through the stop.
    term.send("1");
    EXPECT_TRUE(wait_display("61")) << display();
    EXPECT_NE(term.row(2).find("БРП-3"), std::string::npos);
}

TEST_F(Mk52Terminal, StoppedWithoutWarningAndContinuedTheFaceAndModesAreBack) {
    PtyOptions options;
    options.as_job = true;
    start(options);
    term.send("6");
    ASSERT_TRUE(wait_display("6"));
    term.settle(200, 3000);
    // SIGSTOP cannot be caught, so the program stops with its own screen and modes in place and
    // can only repair things once it is continued.
    term.signal_foreground(SIGSTOP); // no handler sees this one coming
    term.pump(200);
    // Meanwhile the shell has the terminal: its own modes, its prompt.
    termios shell = term.modes();
    // Turns on what the program had off; finding ICANON off again later then proves that the
    // program set its modes anew.
    shell.c_lflag |= ICANON | ECHO | ISIG;
    shell.c_iflag |= ICRNL;
    term.set_modes(shell);
    term.write_as_other("\033[H\033[2Jshell$ fg");
    ASSERT_TRUE(term.wait_text("shell$ fg", KEY_TIMEOUT_MS));
    term.signal_foreground(SIGCONT);
    // The prompt has wiped the face, so sending only changed cells would leave holes; the whole of
    // it must come back, with the 6.
    ASSERT_TRUE(term.wait_for([&] { return face_complete("6"); }, KEY_TIMEOUT_MS)) << term.screen();
    EXPECT_EQ(term.screen().find("shell$"), std::string::npos);
    EXPECT_FALSE(term.modes().c_lflag & ICANON);
    term.send("1");
    EXPECT_TRUE(wait_display("61")) << display();
}

// 0 В/О, then БП 00 run with С/П: a program that never ends.
void start_endless_run(PtySession& term) {
    term.send("FE");
    term.pump(200);
    term.send("L00");
    term.pump(200);
    term.send("F\\BG");
    term.pump(300);
}

TEST_F(Mk52Terminal, EndlessRunStillFollowsResizesAndStopsOnEsc) {
    PtyOptions options;
    options.shown_before = "shell$ before mk52\r\n";
    start(options);
    start_endless_run(term);
    // Here the timeout is the wanted result: -1 means that the program is still there.
    ASSERT_EQ(term.wait_exit(200), -1) << "the run ended by itself";
    term.resize(20, 60);
    ASSERT_TRUE(term.wait_text("at least 80 x 24", KEY_TIMEOUT_MS)) << term.screen();
    term.resize(25, 80);
    ASSERT_TRUE(term.wait_for([&] { return term.row(2).find("БРП-3") != std::string::npos; },
                              KEY_TIMEOUT_MS))
        << term.screen();
    term.send(ESC_KEY); // Esc stops the run and keeps the calculator going
    ASSERT_EQ(term.wait_exit(500), -1) << "Esc during a run quit";
    term.send("7");
    EXPECT_TRUE(wait_display("7")) << display();
    term.send(ESC_KEY); // Esc with no run going quits
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_restored(term);
}

TEST_F(Mk52Terminal, CtrlCIsAKeyNotAnEnd) {
    start();
    // With ISIG off in the terminal's modes, byte 3 reaches the program as input and raises no
    // SIGINT.
    term.send("\x03");
    term.send("3");
    EXPECT_TRUE(wait_display("3")) << display();
    EXPECT_TRUE(term.running());
    EXPECT_EQ(text_at(3, 3, 3), "3");
}

TEST_F(Mk52Terminal, EndingSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGUSR1}) {
        // A program ends only once, so every signal gets a session of its own, closed at the end
        // of the turn.
        PtySession session;
        PtyOptions options;
        options.shown_before = "shell$ before mk52\r\n";
        ASSERT_TRUE(session.start(MK52_PROGRAM, in_test_setting(options)));
        ASSERT_TRUE(session.wait_text("БРП-3", STARTUP_TIMEOUT_MS)) << sig;
        session.settle(200, 3000);
        session.signal(sig);
        int status = session.wait_exit(KEY_TIMEOUT_MS);
        ASSERT_NE(status, -1) << "signal " << sig << ": still running";
        // The parent must see death by that very signal, not a plain exit, even though the
        // terminal was restored first.
        EXPECT_TRUE(WIFSIGNALED(status)) << sig;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
        }
        // Adds the signal's number to failures inside expect_restored, whose own messages do not
        // tell which turn they come from.
        SCOPED_TRACE("signal " + std::to_string(sig));
        expect_restored(session);
    }
}

} // namespace
} // namespace mk52
