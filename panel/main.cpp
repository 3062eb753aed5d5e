// The mk52 program: the calculator in the terminal it is started from,
// optionally with a program file loaded before the first key.
#include "engine/calc_state.h"
#include "engine/ppzu.h"
#include "panel/calculator_main.h"
#include "panel/command_line.h"
#include "panel/program_files.h"
#include "platform/host/pc.h"
#include "platform/host/terminal/terminal_host.h"

#include <cstdio>

int main(int argc, char** argv) {
    const mk52::StartCommand command = mk52::parse_start_command(argc, argv);
    switch (command.action) {
    case mk52::StartAction::Help:
        std::fputs(mk52::help_text().c_str(), stdout);
        return 0;
    case mk52::StartAction::Version:
        std::fputs(mk52::version_text().c_str(), stdout);
        return 0;
    case mk52::StartAction::WrongUsage:
        std::fprintf(stderr, "mk52: %s\n%s", command.problem.c_str(), mk52::usage_text());
        return mk52::EXIT_WRONG_USAGE;
    case mk52::StartAction::Calculator:
        break;
    }

    // The program is read before the terminal is touched, so a file that
    // cannot be loaded is told on a terminal still as the shell left it.
    mk52::CalcState loaded;
    mk52::calc_clear(loaded);
    const bool with_program = !command.program_file.empty();
    mk52::ProgramFileError why = mk52::ProgramFileError::None;
    if (with_program && mk52::read_program_path(command.program_file.c_str(), loaded, &why) != 1) {
        std::fprintf(stderr, "mk52: %s\n",
                     mk52::load_failure_text(command.program_file, why).c_str());
        return 1;
    }

    // A colour text adapter: the terminal can show its colour-swap pointer.
    if (mk52::terminal_open(mk52::MachineConfig{}) != 0) return 1;
    int status = mk52::calculator_main(with_program ? &loaded : nullptr);
    mk52::terminal_close();
    // Told at start on the standard-output line; again here, where it stays.
    if (!mk52::ppzu_problem().empty()) std::fprintf(stderr, "%s\n", mk52::ppzu_problem().c_str());
    return status;
}
