// What mk52's command line asks for: the calculator (with a program file
// to start with, or none), its keys as a script, the usage text or the
// version.
#pragma once

#include "panel/file_dialog.h"

#include <string>

namespace mk52 {

enum class StartAction {
    Calculator, // start the calculator; program_file may name a program
    Keys,       // the calculator without a terminal, worked by a key script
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
    // For Keys: the script itself (--keys) or the file holding it
    // (--keys-file, "-" for standard input), and whether the whole screen is
    // shown after each part instead of the display line.
    std::string keys;
    std::string keys_file;
    bool screen = false;
};

StartCommand parse_start_command(int argc, const char* const* argv);

// Why the program file named on the command line was not loaded, after the
// file looked for as F4 looks for the name: "NONE.MKC: no such file ..."
// for "none".
std::string load_failure_text(const std::string& path, ProgramFileError why);

// The file a load of the path looks for, as F4 would look for the name: the
// extension .MKC and the file's own name in upper case ("sub/NONE.MKC" for
// "sub/none"; another letter case is found too).
std::string looked_for_name(const std::string& path);

const char* usage_text();
std::string help_text();
std::string version_text();

} // namespace mk52
