// The program mk52: the calculator in the terminal it is started from,
// optionally with a program file loaded before the first key; or, with
// --keys, the same calculator worked by a key script on the headless host,
// which needs no terminal.
#include "engine/calc_state.h"
#include "engine/ppzu.h"
#include "input/keyboard.h"
#include "panel/calculator_main.h"
#include "panel/command_line.h"
#include "panel/display.h"
#include "panel/key_script.h"
#include "panel/panel_state.h"
#include "panel/program_files.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/pc.h"
#include "platform/host/terminal/terminal_host.h"
#include "window/video.h"
#include "window/windows.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>

namespace {

constexpr int EXIT_NO_INPUT = 66; // the key file cannot be read
constexpr int EXIT_RUN_CUT = 2;   // a run had to be stopped
constexpr int EXIT_IO_ERROR = 74; // standard output could not be written

// A key file is text a person writes; anything much longer is no script.
constexpr std::size_t KEY_FILE_MAX = 1 << 20;

// A run looks at the keyboard every 16 slices of 4096 steps on a clock that
// stands still, as the headless host's does: this many empty looks are
// about 500 000 000 steps, mk52-prog's step limit, some seconds.
constexpr uint32_t RUN_LOOKS_MAX = 7630;

bool read_key_file(const std::string& path, std::string& text, std::string& problem) {
    if (path != "-" && mk52::file_kind(path.c_str()) == mk52::FileKind::Directory) {
        problem = "a directory";
        return false;
    }
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            problem = "cannot be read";
            return false;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > KEY_FILE_MAX) {
            problem = "longer than 1 MiB";
            return false;
        }
    }
    if (in.bad()) {
        problem = "cannot be read";
        return false;
    }
    return true;
}

// The display line as the face shows it, without the blanks after it.
std::string display_line(const mk52::HeadlessHost& host) {
    const mk52::Window* face = mk52::win_record(mk52::panel_state().face_window);
    if (face == nullptr) return "";
    const int frame = mk52::win_frame_width(*face);
    const int row = face->top + frame + mk52::DISPLAY_ROW;
    const int column = face->left + frame + mk52::DISPLAY_COLUMN;
    std::string cells;
    for (int c = 0; c < mk52::DISPLAY_CLEAR_WIDTH; ++c)
        cells += static_cast<char>(host.char_at(row, column + c));
    while (!cells.empty() && cells.back() == ' ')
        cells.pop_back();
    return mk52::cp866_to_utf8(cells);
}

// Types the script one key at a time, each when the calculator waits for a
// key (so a run started by G ends before the next key), and prints what the
// face shows after each part.
int run_key_script(const mk52::StartCommand& command, const mk52::CalcState* program) {
    std::string text = command.keys;
    const std::string source = command.keys_file.empty() ? "--keys" : command.keys_file;
    std::string problem;
    if (!command.keys_file.empty() && !read_key_file(command.keys_file, text, problem)) {
        std::fprintf(stderr, "mk52: %s: %s\n", source.c_str(), problem.c_str());
        return EXIT_NO_INPUT;
    }
    const mk52::KeyScript script = mk52::parse_key_script(text);
    if (!script.problem.empty()) {
        std::fprintf(stderr, "mk52: %s: %s\n", source.c_str(), script.problem.c_str());
        return mk52::EXIT_WRONG_USAGE;
    }

    mk52::HeadlessHost host{mk52::MachineConfig{}};
    host.set_stop_after_looks(RUN_LOOKS_MAX, 'G');
    std::string shown;
    // What the face showed when the last key typed was awaited: an Esc
    // that quits leaves no face to look at afterwards.
    std::string before_key;
    auto face_now = [&] {
        return command.screen ? host.screen_text() + "\n\n" : display_line(host) + "\n";
    };
    std::size_t part = 0, key = 0;
    std::function<void()> next_key = [&] {
        while (part < script.parts.size() && key == script.parts[part].size()) {
            shown += face_now();
            ++part;
            key = 0;
        }
        if (part == script.parts.size()) {
            // The script is done: Esc until the calculator is switched off
            // (a dialog left open takes one first).
            host.set_fallback_key(mk52::KEY_ESC);
            return;
        }
        before_key = face_now();
        host.type(script.parts[part][key++]);
        host.when_waiting(next_key);
    };
    host.when_waiting(next_key);
    const int status = mk52::calculator_main(program);
    // Switched off by an Esc of the script: its part shows the face as the
    // Esc found it; the keys after it are not typed.
    const bool keys_left = part < script.parts.size() &&
                           (key < script.parts[part].size() || part + 1 < script.parts.size());
    if (part < script.parts.size()) shown += before_key;

    if (command.screen && !shown.empty()) shown.pop_back(); // no blank line after the last
    // A reader that has gone (a closed pipe) is a failed write, told, not
    // the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::fputs(shown.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "mk52: standard output: %s\n", std::strerror(errno));
        return EXIT_IO_ERROR;
    }
    // The maths routines' lines, kept apart from the display lines.
    std::fputs(host.stdout_text().c_str(), stderr);
    if (keys_left) {
        std::fprintf(stderr, "mk52: %s: Esc switched the calculator off before the last key\n",
                     source.c_str());
        return 1;
    }
    if (host.stop_typed()) {
        std::fprintf(stderr,
                     "mk52: %s: a run that did not stop was stopped with С/П after "
                     "about 500000000 steps\n",
                     source.c_str());
        return EXIT_RUN_CUT;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Past a file size limit a write fails with EFBIG, told as a full disk,
    // instead of the signal ending the calculator with the user's work in
    // it; the terminal's signal handling keeps it so while it runs.
    std::signal(SIGXFSZ, SIG_IGN);
    // The video layer's fault (its line already printed) ends mk52; exit
    // restores the terminal through terminal_open's atexit.
    mk52::vid_set_fatal_handler([](const char*) { std::exit(1); });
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
    case mk52::StartAction::Keys:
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
    if (command.action == mk52::StartAction::Keys)
        return run_key_script(command, with_program ? &loaded : nullptr);

    // A colour text adapter: the terminal can show its colour-swap pointer.
    if (mk52::terminal_open(mk52::MachineConfig{}) != 0) return 1;
    int status = mk52::calculator_main(with_program ? &loaded : nullptr);
    mk52::terminal_close();
    // Told at start on the standard-output line; again here, where it stays.
    if (!mk52::ppzu_problem().empty()) std::fprintf(stderr, "%s\n", mk52::ppzu_problem().c_str());
    return status;
}
