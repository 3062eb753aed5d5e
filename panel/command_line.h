// What mk52's command line asks for: the calculator (with a program file
// to start with, or none), the usage text or the version.
#pragma once

#include "panel/file_dialog.h"

#include <string>

namespace mk52 {

enum class StartAction {
    Calculator, // start the calculator; program_file may name a program
    Help,       // print help_text() on standard output
    Version,    // print version_text() on standard output
    WrongUsage, // print the problem and usage_text() on standard error
};

// Exit status after a wrong command line.
constexpr int EXIT_WRONG_USAGE = 64;

struct StartCommand {
    StartAction action = StartAction::Calculator;
    std::string program_file; // empty: none
    std::string problem;      // for WrongUsage
};

StartCommand parse_start_command(int argc, const char* const* argv);

// Why the program file named on the command line was not loaded, after the
// name as given: "SUM.MKC: no such file".
std::string load_failure_text(const std::string& path, ProgramFileError why);

const char* usage_text();
std::string help_text();
std::string version_text();

} // namespace mk52
