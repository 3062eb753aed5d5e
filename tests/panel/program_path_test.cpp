// Loads by a path as the command line gives it: the extension rule applies
// to the file's own name, not to a dot in a directory of the path.
#include "panel_test_support.h"

#include "panel/program_files.h"

#include <fstream>

namespace mk52::test {
namespace {

using ProgramPath = PanelTest;

TEST_F(ProgramPath, DotsInDirectoriesAreNoExtension) {
    std::filesystem::create_directory("progs.v2");
    std::ofstream(dir / "progs.v2" / "sum.mkc", std::ios::binary)
        << std::string("\x00MK52\x01", 6) + "\x07\x50";
    struct Case {
        const char* path;
        int loaded;
    };
    for (const Case& c :
         {Case{"progs.v2/sum.mkc", 1}, Case{"./progs.v2/sum", 1}, Case{"progs.v2/SUM.TXT", 1},
          Case{"../x/progs.v2/sum", 0}, Case{"progs.v2", 0}}) {
        CalcState s;
        calc_clear(s);
        s.pc = 9;
        EXPECT_EQ(read_program_path(c.path, s), c.loaded) << c.path;
        EXPECT_EQ(s.program[0], c.loaded ? 0x07 : 0x00) << c.path;
        EXPECT_EQ(s.pc, c.loaded ? 0 : 9) << c.path;
    }
    // F4 with the name typed the same way (CP866 in the dialog's field).
    CalcState s;
    calc_clear(s);
    EXPECT_EQ(read_program_file("./progs.v2/sum                ", s), 1);
    EXPECT_EQ(s.program[1], 0x50);
}

} // namespace
} // namespace mk52::test
