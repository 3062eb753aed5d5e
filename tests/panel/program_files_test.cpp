// Program files through F3 and F4: the name dialog, the .MKC format, the
// extension rules, refused files and a failed save.
#include "panel_test_support.h"

#include "forms/form.h"
#include "input/keyboard.h"
#include "panel/program_files.h"
#include "platform/glyphs.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace mk52::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A program file is these six bytes and then one byte for each step, so step 0 stands at offset 6
// and a full program of 256 steps makes 262 bytes.
const Bytes HEADER = {0x00, 0x4D, 0x4B, 0x35, 0x32, 0x01};

// A file that cannot be opened gives an empty vector, so a comparison with the expected bytes
// fails without an exception.
Bytes read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file of that name. The directory must exist already, as a failed open is not
// reported. The stream closes on return, so the bytes are on disk before the program looks for
// them.
void write_file(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The steps count up from first and wrap after 0xFF: program_file(3, 0x50) ends in 50 51 52. More
// steps than a program holds are allowed, which is how the files that are too long are made.
Bytes program_file(std::size_t steps, uint8_t first) {
    Bytes b = HEADER;
    for (std::size_t i = 0; i < steps; ++i)
        b.push_back(static_cast<uint8_t>(first + i));
    return b;
}

// A directory iterator gives no fixed order, hence the sort. It goes by the UTF-8 bytes: Latin
// names come before Cyrillic ones, and Ё (D0 81) before П (D0 9F).
std::vector<std::string> files_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct ProgramFiles : PanelTest {
    // A reference into the panel's own state, so a load through the key loop and a direct
    // load_program(prog) change the same program.
    CalcState& prog = p.program_state;

    // The base class must make the temporary directory current before start(), or PPZU.MKL would
    // be created elsewhere.
    void SetUp() override {
        PanelTest::SetUp();
        start();
        forms_reset();
        ASSERT_TRUE(keys("")); // the calculator waits for its first key
    }
    // A test may end with the dialog still open, as DialogAsksForTheName does, so the forms are
    // reset before the panel is shut down.
    void TearDown() override {
        forms_reset();
        PanelTest::TearDown();
    }
    void fill_program(uint8_t value) {
        for (uint8_t& b : prog.program)
            b = value;
    }
    // F3 or F4, the name and Return through the key loop.
    void command(int fkey, const std::string& name) {
        // The name goes in as raw bytes, so a Cyrillic one has to pass through utf8_to_cp866
        // first. A true loop() only says that the program waits for a key again, which it also
        // does under a failure message; callers must check the file or the program themselves.
        host.type_key(fkey);
        host.type(name);
        host.type("\r");
        ASSERT_TRUE(loop());
    }
};

TEST_F(ProgramFiles, SaveWritesTheHeaderAndAllSteps) {
    // As 7 is odd, the 256 products taken modulo 256 are all different (step 37 gives 259, stored
    // as 3), so a step that is lost, doubled or moved shows in the comparison.
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        prog.program[i] = static_cast<uint8_t>(i * 7);
    std::vector<std::string> face = host.screen_lines();
    command(KEY_F3, "prog");
    face[3] = host.screen_lines()[3]; // the key loop's echo of F3
    Bytes expected = HEADER;
    expected.insert(expected.end(), std::begin(prog.program), std::end(prog.program));
    EXPECT_EQ(read_file("PROG.MKC"), expected);
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"PPZU.MKL", "PROG.MKC"}));
    EXPECT_EQ(host.screen_lines(), face); // the dialog is gone, the face as before
    // Row 3 of the saved face was overwritten with the new one, so the comparison above proves
    // nothing about it. Here it is checked from column 4, just right of the key echo: 49 shaded
    // cells and 27 others make the 76.
    EXPECT_EQ(cells(3, 4, 76), std::string(49, '\xB0') +
                                   "\xBA \xDA\xC4\xC4\xC4\xC4\xC4\xBF   "
                                   "\xDA\xC4\xC4\xC4\xC4\xC4\xBF \xBA \xB0\xB0\xB0\xB0\xB3");
}

TEST_F(ProgramFiles, DialogAsksForTheName) {
    // No Return is typed, so the script runs dry inside the field and the dialog stays on the
    // screen to be looked at.
    host.type_key(KEY_F3);
    host.type("ab");
    ASSERT_TRUE(loop()); // waiting inside the name field
    const std::vector<std::string> lines = host.screen_lines();
    EXPECT_NE(lines[1].find("Запись программы в файл"), std::string::npos);
    EXPECT_EQ(cells(3, 3, 9), "\x88\xAC\xEF\x20\xE4\xA0\xA9\xAB\xA0"); // Имя файла
    EXPECT_EQ(host.attribute_at(3, 3), 0x20);
    // The field starts at column 13 and is 29 cells wide here: two letters, already in upper case,
    // and 27 blanks. The cursor therefore stands at 13 + 2 = 15.
    EXPECT_EQ(cells(3, 13, 29), "AB" + std::string(27, ' '));
    EXPECT_EQ(host.attribute_at(3, 13), 0x70); // the field being edited
    EXPECT_EQ(host.char_at(1, 1), 0xD5);       // ╒: double lines across, single down
    EXPECT_EQ(host.char_at(10, 60), 0xBE);     // ╛
    EXPECT_TRUE(host.cursor_visible());
    EXPECT_EQ(host.cursor_row(), 3);
    EXPECT_EQ(host.cursor_column(), 15);
}

TEST_F(ProgramFiles, SaveKeepsATypedExtensionLoadReadsMkc) {
    fill_program(0x11);
    command(KEY_F3, "prog.txt");
    Bytes saved = HEADER;
    saved.insert(saved.end(), 256, 0x11);
    EXPECT_EQ(read_file("PROG.TXT"), saved);
    EXPECT_FALSE(std::filesystem::exists("PROG.MKC"));

    // PROG.TXT starts with step 0x11 and PROG.MKC with 0x50, so step 0 tells which of the two was
    // read: a load puts .MKC in place of the typed extension, while a save keeps it.
    write_file("PROG.MKC", program_file(3, 0x50));
    command(KEY_F4, "prog.txt");
    EXPECT_EQ(prog.program[0], 0x50);
    EXPECT_EQ(prog.program[2], 0x52);
    EXPECT_EQ(prog.program[3], 0x11);
}

TEST_F(ProgramFiles, LoadFillsTheStepsOfTheFileAndKeepsTheRest) {
    fill_program(0xAA);
    // None of these is the value a load leaves in pc and entry_pos, so the reset of both is
    // visible; x must come through untouched.
    prog.pc = 17;
    prog.entry_pos = 0;
    prog.x = 4.5;
    write_file("PROG.MKC", program_file(10, 1));
    command(KEY_F4, "prog");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(prog.program[i], i + 1) << i;
    for (int i = 10; i < PROGRAM_SIZE; ++i)
        ASSERT_EQ(prog.program[i], 0xAA) << i;
    EXPECT_EQ(prog.pc, 0);
    EXPECT_EQ(prog.entry_pos, ENTRY_DONE);
    EXPECT_EQ(prog.x, 4.5);
}

TEST_F(ProgramFiles, HeaderOnlyFileLoadsAnEmptyProgram) {
    fill_program(0x33);
    prog.pc = 9;
    prog.entry_pos = 2;
    // Zero steps are a valid program: the load reports success and resets pc and entry_pos, yet
    // overwrites no step, so the old 0x33 remains everywhere.
    write_file("EMPTY.MKC", HEADER);
    host.type("empty\r");
    EXPECT_EQ(load_program(prog), 1);
    for (uint8_t b : prog.program)
        ASSERT_EQ(b, 0x33);
    EXPECT_EQ(prog.pc, 0);
    EXPECT_EQ(prog.entry_pos, ENTRY_DONE);
}

TEST_F(ProgramFiles, RefusedFilesLeaveTheProgramAlone) {
    Bytes wrong_first = program_file(10, 1);
    wrong_first[0] = 0x01;
    Bytes wrong_last = program_file(10, 1);
    wrong_last[5] = 0x02;
    // Wrong in two ways, to fix the order of the checks: a bad header is reported before the
    // length. The plain "too long" case has a good header and 257 steps, one more than fits.
    Bytes long_and_wrong = program_file(300, 0);
    long_and_wrong[1] = 'm';
    struct Case {
        const char* what;
        Bytes contents; // empty: no file at all
        ProgramFileError why;
    } cases[] = {
        {"too long", program_file(257, 0), ProgramFileError::TooLong},
        {"too long and no header", long_and_wrong, ProgramFileError::NotProgram},
        {"wrong first byte", wrong_first, ProgramFileError::NotProgram},
        {"wrong version byte", wrong_last, ProgramFileError::NotProgram},
        {"shorter than the header", Bytes(HEADER.begin(), HEADER.begin() + 5),
         ProgramFileError::NotProgram},
        {"missing", {}, ProgramFileError::NotFound},
    };
    for (const Case& c : cases) {
        // Takes away the file of the case before; otherwise "missing" would find it.
        std::filesystem::remove("BAD.MKC");
        if (!c.contents.empty()) write_file("BAD.MKC", c.contents);
        fill_program(0x44);
        prog.pc = 12;
        prog.entry_pos = 3;
        host.type("bad\r");
        host.type("x"); // the key that closes the dialog after the failure
        EXPECT_EQ(load_program(prog), 0) << c.what;
        // An empty script shows that the load took the name, the Return and the one key that
        // closes the message.
        EXPECT_TRUE(host.script_empty()) << c.what;
        ProgramFileError why = ProgramFileError::None;
        // The same file again without the dialog, because load_program returns only 0 and not the
        // reason. The checks below then cover both attempts.
        EXPECT_EQ(read_program_file("bad", prog, &why), 0) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        for (uint8_t b : prog.program)
            ASSERT_EQ(b, 0x44) << c.what;
        EXPECT_EQ(prog.pc, 12) << c.what;
        EXPECT_EQ(prog.entry_pos, 3) << c.what;
    }
}

// A failed save or load says in the dialog what failed and the file's name,
// until a key is pressed; the dialog then closes and the face is back.
TEST_F(ProgramFiles, FailuresAreToldInTheDialogUntilAKey) {
    write_file("BAD.MKC", Bytes(10, 0x41));
    write_file("LONG.MKC", program_file(300, 0));
    std::filesystem::create_directory("DIR.MKC");
    // The expected lines show the name as the program resolved it: bad.txt becomes BAD.MKC for a
    // load, while a save keeps the .MKL of ppzu.mkl and so meets the PPZU file itself.
    struct Case {
        int fkey;
        const char* typed; // UTF-8
        const char* line;  // UTF-8
    } cases[] = {
        {KEY_F4, "missing", "Файл не найден: MISSING.MKC"},
        {KEY_F4, "bad.txt", "Это не файл программы: BAD.MKC"},
        {KEY_F4, "long", "Файл слишком длинный: LONG.MKC"},
        {KEY_F4, "dir", "Это не обычный файл: DIR.MKC"},
        {KEY_F3, "dir", "Это не обычный файл: DIR.MKC"},
        {KEY_F3, "ppzu.mkl", "Это файл ППЗУ: PPZU.MKL"},
        {KEY_F3, "   ", "Не указано имя файла"},
        {KEY_F3, "нет/prog", "Нет такого каталога: НЕТ/PROG.MKC"},
    };
    const std::vector<std::string> face = host.screen_lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string line = utf8_to_cp866(c.line);
        bool looked = false;
        // Where the program waits for the key that closes the dialog.
        host.when_waiting([&] {
            looked = true;
            // One cell more than the message is compared, so a longer text would be noticed.
            EXPECT_EQ(cells(5, 3, static_cast<int>(line.size()) + 1), line + " ");
            EXPECT_EQ(host.attribute_at(5, 3), 0x4F);
            EXPECT_NE(host.screen_lines()[1].find(c.fkey == KEY_F3 ? "Запись" : "Считывание"),
                      std::string::npos);
            // The closing key is typed only now, after the look at the message. Were it to reach
            // the calculator as well, x would become 7 and the check after the loop would fail.
            host.type("7");
        });
        host.type_key(c.fkey);
        host.type_utf8(c.typed);
        host.type("\r");
        ASSERT_TRUE(loop());
        EXPECT_TRUE(looked);
        EXPECT_EQ(p.live_state.x, 0.0); // the key only closed the dialog
        std::vector<std::string> now = host.screen_lines();
        now[3] = face[3]; // the key echo
        EXPECT_EQ(now, face);
    }
    EXPECT_EQ(read_file("BAD.MKC"), Bytes(10, 0x41));
    EXPECT_TRUE(std::filesystem::is_directory("DIR.MKC"));
}

TEST_F(ProgramFiles, EscInTheFieldCancelsWithoutTouchingFiles) {
    fill_program(0x55);
    write_file("PROG.MKC", program_file(4, 9));
    host.type("prog");
    host.type_key(KEY_ESC);
    // Cancelling gives 0 just as a failure does, but waits for no further key: none is left in the
    // script here.
    EXPECT_EQ(save_program(prog), 0);
    host.type("prog");
    host.type_key(KEY_ESC);
    EXPECT_EQ(load_program(prog), 0);
    EXPECT_EQ(read_file("PROG.MKC"), program_file(4, 9));
    EXPECT_EQ(prog.program[0], 0x55);
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"PPZU.MKL", "PROG.MKC"}));
}

TEST_F(ProgramFiles, LoadFindsANameInAnotherLetterCase) {
    write_file("prog.mkc", program_file(2, 0x70));
    command(KEY_F4, "prog");
    EXPECT_EQ(prog.program[0], 0x70);
    EXPECT_EQ(prog.program[1], 0x71);
    // Cyrillic letters fold too, Ё among them.
    for (auto [saved, typed] : {std::pair{"проба.MKC", "ПРОБА"}, {"ЁЛКА.mkc", "ёлка"}}) {
        write_file(saved, program_file(1, 0x31));
        fill_program(0);
        host.type_utf8(typed);
        host.type("\r");
        EXPECT_EQ(load_program(prog), 1) << typed;
        EXPECT_EQ(prog.program[0], 0x31) << typed;
    }
    // Two candidates: no guessing.
    write_file("Prog.mkc", program_file(2, 0x20));
    // prog.mkc and Prog.mkc both match PROG.MKC with case ignored and neither is spelt exactly so,
    // hence the refusal. The x closes the message.
    fill_program(0);
    host.type("prog\rx");
    EXPECT_EQ(load_program(prog), 0);
    EXPECT_EQ(prog.program[0], 0);
}

// The field upper-cases the whole path: a directory that does not exist as
// typed is the one there whose name matches with letter case ignored, for
// a load and for a save; of several, only one spelt exactly is taken.
TEST_F(ProgramFiles, DirectoriesAreFoundWhateverTheirLetterCase) {
    // Each file has its own first step, which identifies the one loaded. The directories sub, Sub
    // and SUB exist side by side later on, so the test needs a file system that tells letter case
    // apart.
    std::filesystem::create_directories("v1.2");
    std::filesystem::create_directories("sub/Проба");
    write_file("v1.2/sum.mkc", program_file(1, 0x21));
    write_file("sub/QUAD.MKC", program_file(1, 0x22));
    write_file("sub/Проба/x.MKC", program_file(1, 0x23));
    const struct {
        const char* typed; // UTF-8, as typed in the field
        uint8_t first;
    } loads[] = {
        {"v1.2/sum", 0x21}, {"sub/quad", 0x22}, {"sub/../v1.2/sum", 0x21}, {"./SUB/проба/x", 0x23}};
    for (const auto& c : loads) {
        fill_program(0);
        command(KEY_F4, utf8_to_cp866(c.typed));
        EXPECT_EQ(prog.program[0], c.first) << c.typed;
    }
    fill_program(0x24);
    command(KEY_F3, "sub/new");
    // Offset 6 is step 0. The new file keeps its upper-case name but goes into the existing sub;
    // no second directory SUB appears.
    EXPECT_EQ(read_file("sub/NEW.MKC")[6], 0x24);
    EXPECT_FALSE(std::filesystem::exists("SUB"));

    // Two candidates: neither is guessed, until one is spelt as typed.
    std::filesystem::create_directories("Sub");
    write_file("Sub/QUAD.MKC", program_file(1, 0x25));
    fill_program(0);
    host.type("sub/quad\rx");
    EXPECT_EQ(load_program(prog), 0);
    EXPECT_EQ(prog.program[0], 0);
    // The field turns the typed path into SUB/QUAD, so this directory is the exact spelling and
    // wins over the other two.
    std::filesystem::create_directories("SUB");
    write_file("SUB/QUAD.MKC", program_file(1, 0x26));
    command(KEY_F4, "sub/quad");
    EXPECT_EQ(prog.program[0], 0x26);
}

TEST_F(ProgramFiles, FailedSaveKeepsTheOldFile) {
    const Bytes old = program_file(256, 3);
    write_file("PROG.MKC", old);
    fill_program(0x66);
    // Files may grow to 100 bytes only: the write of the program stops short.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error the program can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. A program file
    // needs 262 bytes and cannot fit into 100.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string told;
    host.when_waiting([&] {
        // The message is copied while the dialog is open, as the x closes it; its text is 28 cells
        // long.
        told = cells(5, 3, 28);
        host.type("x");
    });
    host.type_key(KEY_F3);
    host.type("prog\r");
    ASSERT_TRUE(loop());
    ProgramFileError why = ProgramFileError::None;
    const int16_t result = write_program_file("prog", prog, &why);
    // The limit holds for the whole process, so it is lifted before the retry below.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(told, utf8_to_cp866("Нет места на диске: PROG.MKC"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(why, ProgramFileError::NoSpace);
    // The old file is whole, and the listing after it shows that the failed save left no partial
    // file behind.
    EXPECT_EQ(read_file("PROG.MKC"), old);
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"PPZU.MKL", "PROG.MKC"}));
    // With room again the same save replaces it.
    host.type("prog\r");
    EXPECT_EQ(save_program(prog), 1);
    EXPECT_EQ(read_file("PROG.MKC")[6], 0x66);
}

// Cyrillic letters are upper-cased as Latin ones are, Ё too, and the name
// becomes the UTF-8 file name.
TEST_F(ProgramFiles, CyrillicNameBecomesAnUpperCaseUtf8FileName) {
    fill_program(0x12);
    host.type_key(KEY_F3);
    host.type_utf8("прог");
    host.type("\r");
    ASSERT_TRUE(loop());
    // 6 header bytes and 256 steps.
    EXPECT_EQ(read_file("ПРОГ.MKC").size(), 262u);
    command(KEY_F3, utf8_to_cp866("ёлка") + "test");
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"PPZU.MKL", "ЁЛКАTEST.MKC", "ПРОГ.MKC"}));
    host.type_utf8("прог.txt");
    host.type("\r");
    fill_program(0);
    EXPECT_EQ(load_program(prog), 1);
    // The last step shows that the whole file was read, and from ПРОГ.MKC although .txt was typed.
    EXPECT_EQ(prog.program[255], 0x12);
}

TEST_F(ProgramFiles, ABlankNameIsNotSaved) {
    // Return in the empty field, then the key that closes the message.
    host.type("\rx");
    EXPECT_EQ(save_program(prog), 0);
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"PPZU.MKL"}));
}

} // namespace
} // namespace mk52::test
