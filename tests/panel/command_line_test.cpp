// mk52's command line: what each form asks for.
#include "panel/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace mk52 {
namespace {

// Each row is compared in full, so a WrongUsage row also requires an empty program_file, even
// where a file was named: SUM.MKC followed by --version gives back no file, only the problem text.
TEST(StartCommand, EachFormOfTheCommandLine) {
    struct Case {
        std::vector<const char*> args; // after the program's name
        StartAction action;
        const char* file;
        const char* problem;
    };
    // A lone "-" counts as a file name, not an option, and after "--" even --help is taken as a
    // name. With --help and --version together, the message names the first.
    const Case cases[] = {
        {{}, StartAction::Calculator, "", ""},
        {{"SUM.MKC"}, StartAction::Calculator, "SUM.MKC", ""},
        {{"../progs/sum"}, StartAction::Calculator, "../progs/sum", ""},
        {{"-"}, StartAction::Calculator, "-", ""},
        {{"--", "--help"}, StartAction::Calculator, "--help", ""},
        {{"--help"}, StartAction::Help, "", ""},
        {{"-h"}, StartAction::Help, "", ""},
        {{"--version"}, StartAction::Version, "", ""},
        {{"--help", "--version"}, StartAction::WrongUsage, "", "--help stands alone"},
        {{"SUM.MKC", "--version"}, StartAction::WrongUsage, "", "--version stands alone"},
        {{"-x"}, StartAction::WrongUsage, "", "unknown option -x"},
        {{"SUM.MKC", "--fast"}, StartAction::WrongUsage, "", "unknown option --fast"},
        {{"A.MKC", "B.MKC"}, StartAction::WrongUsage, "", "one program file only"},
    };
    for (const Case& c : cases) {
        // The program's name takes slot 0, as in main, so the row without arguments gives a count
        // of 1. No null pointer follows the last argument here, so the parser has to stop by the
        // count.
        std::vector<const char*> argv = {"mk52"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const StartCommand s = parse_start_command(static_cast<int>(argv.size()), argv.data());
        // The rows have no names, so the streamed problem and file texts show which one failed.
        EXPECT_EQ(s.action, c.action) << c.problem << c.file;
        EXPECT_EQ(s.program_file, c.file);
        EXPECT_EQ(s.problem, c.problem);
    }
}

// The word after --keys is taken as its argument whatever it looks like: in --keys --screen the
// script is the text "--screen" and the screen flag stays false. After "--" the same spelling
// "--keys" is a program file.
TEST(StartCommand, KeyScriptForms) {
    struct Case {
        std::vector<const char*> args;
        StartAction action;
        const char* file;
        const char* keys;
        const char* keys_file;
        bool screen;
        const char* problem;
    };
    const Case cases[] = {
        {{"--keys", "2 S 3 +"}, StartAction::Keys, "", "2 S 3 +", "", false, ""},
        {{"QUAD.MKC", "--keys", "G", "--screen"}, StartAction::Keys, "QUAD.MKC", "G", "", true, ""},
        {{"--screen", "--keys-file", "-"}, StartAction::Keys, "", "", "-", true, ""},
        {{"--keys", "--screen"}, StartAction::Keys, "", "--screen", "", false, ""},
        {{"--keys-file", "k.txt", "--", "--keys"},
         StartAction::Keys,
         "--keys",
         "",
         "k.txt",
         false,
         ""},
        {{"--keys"}, StartAction::WrongUsage, "", "", "", false, "--keys needs an argument"},
        {{"--keys", "1", "--keys-file", "k"},
         StartAction::WrongUsage,
         "",
         "",
         "",
         false,
         "one --keys or --keys-file only"},
        {{"--screen"},
         StartAction::WrongUsage,
         "",
         "",
         "",
         false,
         "--screen goes with --keys or --keys-file"},
        {{"--keys", "1", "--help"},
         StartAction::WrongUsage,
         "",
         "",
         "",
         false,
         "--help stands alone"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"mk52"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const StartCommand s = parse_start_command(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(s.action, c.action) << c.problem << c.keys;
        EXPECT_EQ(s.problem, c.problem);
        // Rows with another action are checked for action and problem only; their remaining
        // columns are fillers and claim nothing about what the parser leaves there.
        if (c.action != StartAction::Keys) continue;
        EXPECT_EQ(s.program_file, c.file);
        EXPECT_EQ(s.keys, c.keys);
        EXPECT_EQ(s.keys_file, c.keys_file);
        EXPECT_EQ(s.screen, c.screen) << c.keys;
    }
}

// A refused load names the file looked for as F4 looks for the name: the
// extension .MKC and the file's own name in upper case, the directory as
// given.
TEST(StartCommand, LoadFailureNamesTheFileLookedFor) {
    // An extension other than .MKC is replaced, so none.txt becomes NONE.MKC, but the dot in
    // ../v1.2/sum belongs to the directory and must not be cut at. The letter ё has its own row
    // because it lies outside the run а to я in Unicode, at another distance from its capital.
    const struct {
        const char* path;
        const char* looked_for;
    } cases[] = {
        {"none", "NONE.MKC"},         {"none.txt", "NONE.MKC"},           {"NONE.MKC", "NONE.MKC"},
        {"sub/quad", "sub/QUAD.MKC"}, {"../v1.2/sum", "../v1.2/SUM.MKC"}, {"проба", "ПРОБА.MKC"},
        {"ёлка.mkc", "ЁЛКА.MKC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looked_for_name(c.path), c.looked_for) << c.path;
    // The message starts with the converted name, not the typed one, and the error value picks the
    // reason after it.
    EXPECT_EQ(load_failure_text("none", ProgramFileError::NotFound),
              "NONE.MKC: no such file (a load reads NAME.MKC, in any letter case)");
    EXPECT_EQ(load_failure_text("text", ProgramFileError::NotProgram),
              "TEXT.MKC: not a program file (no program file header)");
}

TEST(StartCommand, UsageAndHelpTexts) {
    EXPECT_EQ(std::string(usage_text()),
              "usage: mk52 [FILE.MKC]\n"
              "       mk52 [FILE.MKC] --keys KEYS | --keys-file FILE [--screen]\n"
              "       mk52 --help | --version\n");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help begins with the usage text; a plain find would also accept it further down.
    EXPECT_EQ(help_text().rfind(usage_text(), 0), 0u);
    // The help tells what the terminal host holds to: 80 x 24 is enough, and
    // Esc during a run only stops it.
    EXPECT_NE(help_text().find("80 x 24"), std::string::npos);
    // Only short phrases are pinned, so the rest of the help can be reworded, but a line break put
    // inside one of them fails the test.
    EXPECT_NE(help_text().find("only stops the run"), std::string::npos);
    // The expected text is built from the same macro, so a new version number needs no change
    // here.
    EXPECT_EQ(version_text(), std::string("mk52 ") + MK52_VERSION + "\n");
}

} // namespace
} // namespace mk52
