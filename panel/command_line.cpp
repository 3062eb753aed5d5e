/*
 * Turns argv into a StartCommand and builds the texts about the command line. parse_start_command
 * goes through the arguments once, left to right, and stops at the first mistake, which comes back
 * as a WrongUsage command with its problem text. Nothing is printed or opened by the parser, so
 * acting on the command is left to the caller. For a program file that could not be loaded,
 * load_failure_text joins the name from looked_for_name to a reason chosen by the error code.
 */
#include "panel/command_line.h"

#include "panel/program_files.h"
#include "platform/glyphs.h"
#include "platform/shown_name.h"

#include <cstring>
#include <utility>

namespace mk52 {

namespace {

// The name as F4's name field makes it: Latin and Cyrillic letters in upper
// case.
std::string upper_case(const std::string& name) {
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t length = 1;
        const int32_t cp = utf8_decode(name.data() + i, name.size() - i, length);
        // A byte that does not decode is copied as it is and passed over alone, so a name that is
        // not valid UTF-8 keeps its bytes and the loop still moves on.
        if (cp < 0) {
            out += name[i++];
            continue;
        }
        append_utf8(out, letter_upper_case(static_cast<char32_t>(cp)));
        i += length;
    }
    return out;
}

// Builds a fresh command, so whatever was parsed before the mistake is dropped.
StartCommand wrong_usage(std::string problem) {
    StartCommand c;
    c.action = StartAction::WrongUsage;
    c.problem = std::move(problem);
    return c;
}

} // namespace

StartCommand parse_start_command(int argc, const char* const* argv) {
    StartCommand c;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // The first -- met here ends the options. After it each argument is taken as a program
        // file: -- -x names the file -x, and a second -- would itself be a name.
        if (!options_end && std::strcmp(a, "--") == 0) {
            options_end = true;
            continue;
        }
        const bool keys = std::strcmp(a, "--keys") == 0;
        if (!options_end && (keys || std::strcmp(a, "--keys-file") == 0)) {
            // The next argument is taken whatever it looks like, so --keys --screen makes --screen
            // the key script. This test keeps argv[++i] below from running past the last argument.
            if (i + 1 == argc) return wrong_usage(std::string(a) + " needs an argument");
            // The action doubles as the mark that a script was already given, so --keys followed
            // by --keys-file is refused just like the same option twice.
            if (c.action == StartAction::Keys) return wrong_usage("one --keys or --keys-file only");
            c.action = StartAction::Keys;
            (keys ? c.keys : c.keys_file) = argv[++i];
            continue;
        }
        if (!options_end && std::strcmp(a, "--screen") == 0) {
            c.screen = true;
            continue;
        }
        // A lone - is no option here and goes on to become the program file name.
        if (!options_end && a[0] == '-' && a[1] != '\0') {
            // argc == 2 means the option is the only argument; mk52 --help x falls through to the
            // "stands alone" problem.
            if ((std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) && argc == 2)
                c.action = StartAction::Help;
            else if (std::strcmp(a, "--version") == 0 && argc == 2)
                c.action = StartAction::Version;
            else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
                     std::strcmp(a, "--version") == 0)
                c = wrong_usage(std::string(a) + " stands alone");
            else
                c = wrong_usage(std::string("unknown option ") + a);
            if (c.action == StartAction::WrongUsage) return c;
            continue;
        }
        if (!c.program_file.empty()) return wrong_usage("one program file only");
        c.program_file = a;
    }
    // Tested after the loop because --screen may come before the --keys it belongs to.
    if (c.screen && c.action != StartAction::Keys)
        return wrong_usage("--screen goes with --keys or --keys-file");
    return c;
}

std::string looked_for_name(const std::string& path) {
    const std::string wanted = load_file_name(path.c_str());
    // For "sub/none.MKC" the last slash is at 3, so the name starts at 4 and "sub/" keeps its
    // letter case. Without a slash the name starts at 0 and the directory part is empty.
    const std::size_t slash = wanted.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return wanted.substr(0, name) + upper_case(wanted.substr(name));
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
    // These keep the general reason set above. With no default label, a compiler can warn when a
    // new ProgramFileError is not handled here.
    case ProgramFileError::None:
    case ProgramFileError::PpzuImage:
    case ProgramFileError::NoSpace:
    case ProgramFileError::Failed:
        break;
    }
    return shown_name(looked_for_name(path)) + ": " + reason;
}

const char* usage_text() {
    return "usage: mk52 [FILE.MKC]\n"
           "       mk52 [FILE.MKC] --keys KEYS | --keys-file FILE [--screen]\n"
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
           "--keys KEYS works the calculator by those PC keys without a terminal and\n"
           "prints the display line after each part of them (parts end at ;):\n"
           "mk52 --keys '2 S 3 +' prints \" 5\". --keys-file FILE reads the keys\n"
           "from a file (- for standard input); --screen prints the whole screen.\n"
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
