#include "panel/command_line.h"

#include "platform/shown_name.h"

#include <cstring>

namespace mk52 {

StartCommand parse_start_command(int argc, const char* const* argv) {
    StartCommand c;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!options_end && std::strcmp(a, "--") == 0) {
            options_end = true;
            continue;
        }
        if (!options_end && a[0] == '-' && a[1] != '\0') {
            if ((std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) && argc == 2)
                c.action = StartAction::Help;
            else if (std::strcmp(a, "--version") == 0 && argc == 2)
                c.action = StartAction::Version;
            else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
                     std::strcmp(a, "--version") == 0)
                c = {StartAction::WrongUsage, "", std::string(a) + " stands alone"};
            else
                c = {StartAction::WrongUsage, "", std::string("unknown option ") + a};
            if (c.action == StartAction::WrongUsage) return c;
            continue;
        }
        if (!c.program_file.empty()) return {StartAction::WrongUsage, "", "one program file only"};
        c.program_file = a;
    }
    return c;
}

std::string load_failure_text(const std::string& path, ProgramFileError why) {
    const char* reason = "cannot be read";
    switch (why) {
    case ProgramFileError::NotFound:
        reason = "no such file (a load reads NAME.MKC, in any letter case)";
        break;
    case ProgramFileError::NotProgram:
        reason = "not a program file (no program file header)";
        break;
    case ProgramFileError::TooLong:
        reason = "not a program file (longer than 262 bytes)";
        break;
    case ProgramFileError::NoPermission:
        reason = "no permission to read it";
        break;
    case ProgramFileError::NotRegular:
        reason = "not a regular file";
        break;
    case ProgramFileError::NoName:
    case ProgramFileError::BadName:
        reason = "not a file name";
        break;
    case ProgramFileError::None:
    case ProgramFileError::PpzuImage:
    case ProgramFileError::NoSpace:
    case ProgramFileError::Failed:
        break;
    }
    return shown_name(path) + ": " + reason;
}

const char* usage_text() {
    return "usage: mk52 [FILE.MKC]\n"
           "       mk52 --help | --version\n";
}

std::string help_text() {
    return std::string(usage_text()) +
           "\n"
           "The Электроника МК-52 programmable calculator in this terminal (UTF-8, at\n"
           "least 80 x 24). With FILE.MKC it starts with that program in program\n"
           "memory, loaded as F4 loads it.\n"
           "\n"
           "Keys: 0-9 . + - * / are the calculator's own; F and K the prefixes;\n"
           "S В↑, C Cx, \\ /-/, E ВП, Tab ↔, M x→П, R П→x, G С/П (also stops a run),\n"
           "L БП, P ПП, B В/О, > ШГ→, < ШГ←, A А↑, | ↑↓. T, Y, U move the С/З/СЧ,\n"
           "Р/ГРД/Г and Д/П switches, D the Дес/Шес display, N and O the БРП-3\n"
           "switches. F E (ПРГ) enters programming mode, F \\ (АВТ) leaves it.\n"
           "F3 saves the program to a .MKC file, F4 loads one, Esc quits (while a\n"
           "program runs it only stops the run). A mouse click works a key or switch\n"
           "of the face.\n"
           "\n"
           "Files: PPZU.MKL, the ППЗУ memory, in the current directory (made when\n"
           "missing); programs in NAME.MKC files.\n"
           "\n"
           "More: man mk52; man mk52-prog for listings and runs without the face;\n"
           "the README (README.md in the sources, share/doc/mk52/README.md where\n"
           "mk52 is installed).\n";
}

std::string version_text() {
    return std::string("mk52 ") + MK52_VERSION + "\n";
}

} // namespace mk52
