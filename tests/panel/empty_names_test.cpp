// Names that would reach a file nobody meant (a hidden ".MKC" in a
// directory) or act on the terminal when shown in a message.
#include "panel_test_support.h"

#include "panel/command_line.h"
#include "panel/program_files.h"
#include "platform/shown_name.h"

namespace mk52::test {
namespace {

using EmptyNames = PanelTest;

TEST_F(EmptyNames, ANameWhoseOwnPartIsEmptyIsRefused) {
    std::filesystem::create_directory("SUB");
    CalcState s;
    calc_clear(s);
    for (const char* name : {"SUB/", "SUB/   ", "./SUB/"}) {
        ProgramFileError why = ProgramFileError::None;
        EXPECT_EQ(write_program_file(name, s, &why), 0) << name;
        EXPECT_EQ(why, ProgramFileError::BadName) << name;
        why = ProgramFileError::None;
        EXPECT_EQ(read_program_path(name, s, &why), 0) << name;
        EXPECT_EQ(why, ProgramFileError::BadName) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty("SUB"));
}

TEST_F(EmptyNames, NamesInMessagesAreShownEscaped) {
    EXPECT_EQ(load_failure_text("A\x1b[2J\aB", ProgramFileError::NotFound).substr(0, 20),
              "A\\e[2J\\x07B.MKC: no ");
    struct Case {
        const char* raw;
        const char* shown;
    };
    for (const Case& c :
         {Case{"ПРОБА.MKC", "ПРОБА.MKC"}, Case{"a\\b", "a\\\\b"}, Case{"\x7f\xff", "\\x7F\\xFF"},
          Case{"\xc2\x9b", "\\xC2\\x9B"}, Case{"tab\there", "tab\\x09here"},
          // an overlong form of a control character, and a surrogate
          Case{"\xe0\x80\x85", "\\xE0\\x80\\x85"}, Case{"\xed\xa0\x80", "\\xED\\xA0\\x80"}})
        EXPECT_EQ(shown_name(c.raw), c.shown) << c.raw;
}

} // namespace
} // namespace mk52::test
