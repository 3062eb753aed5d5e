// mk52's command line: what each form asks for.
#include "panel/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace mk52 {
namespace {

TEST(StartCommand, EachFormOfTheCommandLine) {
    struct Case {
        std::vector<const char*> args; // after the program's name
        StartAction action;
        const char* file;
        const char* problem;
    };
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
        std::vector<const char*> argv = {"mk52"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const StartCommand s = parse_start_command(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(s.action, c.action) << c.problem << c.file;
        EXPECT_EQ(s.program_file, c.file);
        EXPECT_EQ(s.problem, c.problem);
    }
}

TEST(StartCommand, UsageAndHelpTexts) {
    EXPECT_EQ(std::string(usage_text()),
              "usage: mk52 [FILE.MKC]\n       mk52 --help | --version\n");
    EXPECT_EQ(help_text().rfind(usage_text(), 0), 0u);
    // The help tells what the terminal host holds to: 80 x 24 is enough, and
    // Esc during a run only stops it.
    EXPECT_NE(help_text().find("80 x 24"), std::string::npos);
    EXPECT_NE(help_text().find("only stops the run"), std::string::npos);
    EXPECT_EQ(version_text(), std::string("mk52 ") + MK52_VERSION + "\n");
}

} // namespace
} // namespace mk52
