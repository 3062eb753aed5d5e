#include "tools/prog_command.h"

#include "engine/ppzu.h"
#include "platform/shown_name.h"
#include "tools/batch_run.h"
#include "tools/listing_read.h"
#include "tools/listing_write.h"
#include "tools/program_file_io.h"
#include "tools/run_report.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace mk52 {

namespace {

constexpr const char* PROGRAM = "mk52-prog";

const char* const USAGE = "usage: mk52-prog list [--all] [--ascii] FILE.MKC\n"
                          "       mk52-prog build LISTING -o FILE.MKC\n"
                          "       mk52-prog run [OPTION]... FILE.MKC\n"
                          "       mk52-prog --help | --version\n";

const char* const HELP =
    "\n"
    "Program files of the mk52 calculator: listings in and out, and runs\n"
    "without the face.\n"
    "\n"
    "list    print the program as a listing: address, code, name\n"
    "          --all            all 256 steps, not only those in use\n"
    "          --ascii          names in their plain ASCII spelling\n"
    "build   read a listing (- for standard input), write the program file\n"
    "          -o FILE          the program file to write (- for standard output)\n"
    "run     run the program on a cleared calculator, print what it leaves\n"
    "          --from N         start at step N, 0 to 255 (default 0)\n"
    "          --x V  --y V  --z V  --t V    the stack\n"
    "          --reg R=V        register R, 0-9 or a-f (may be repeated)\n"
    "          --angle r|grd|g  radians (default), grads, degrees\n"
    "          --steps N        give up after N steps (default 500000000)\n"
    "          --ppzu FILE      the ППЗУ image for ↑↓ (default none: ↑↓ fails)\n"
    "          --ppzu-mode erase|write|read   the С/З/СЧ switch (default erase)\n"
    "          --bank 1|2       the БРП-3 bank (default 1)\n"
    "          --json           the result as one JSON object\n"
    "          --trace          each step executed, on standard error\n"
    "          --ascii          names in their plain ASCII spelling\n"
    "\n"
    "Exit status: 0 done (a run stopped by С/П or at the end of program memory),\n"
    "1 a bad listing or a run stopped by an error, 2 the step limit, 64 wrong\n"
    "usage, 66 a file that cannot be read, 73 a file that cannot be written.\n"
    "The listing format and the names: mk52-prog(1) and the README.\n";

// The first wrong use of the command line; the command then stops with
// EXIT_USAGE.
struct Usage {
    std::string message;
    bool wrong() const { return !message.empty(); }
    void say(std::string m) {
        if (message.empty()) message = std::move(m);
    }
};

// The words of the command line after the subcommand: options (with their
// value, "--x 5" or "--x=5") and operands.
class Words {
  public:
    Words(const std::vector<std::string>& args, Usage& usage) : args_(args), usage_(usage) {}

    // No words left, or the command line already found wrong.
    bool done() const { return at_ >= args_.size() || usage_.wrong(); }
    Usage& usage() { return usage_; }

    // The next word is an option (its name without a value in *name).
    bool next_option(std::string& name) {
        if (done() || no_more_options_) return false;
        const std::string& w = args_[at_];
        if (w == "--") {
            no_more_options_ = true;
            ++at_;
            return false;
        }
        if (w.size() < 2 || w[0] != '-') return false;
        ++at_;
        const std::size_t eq = w.find('=');
        if (w.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = w.substr(0, eq);
            inline_value_ = w.substr(eq + 1);
        } else {
            name = w;
            inline_value_.reset();
        }
        return true;
    }
    std::string value(const std::string& option) {
        if (inline_value_) {
            std::string v = *inline_value_;
            inline_value_.reset();
            return v;
        }
        if (at_ >= args_.size()) {
            usage_.say(option + " needs a value");
            return "";
        }
        return args_[at_++];
    }
    void no_value(const std::string& option) {
        if (inline_value_) usage_.say(option + " takes no value");
    }
    std::string operand() { return args_[at_++]; }

  private:
    const std::vector<std::string>& args_;
    Usage& usage_;
    std::size_t at_ = 0;
    bool no_more_options_ = false;
    std::optional<std::string> inline_value_;
};

// Records the wrong use and gives the status to end with.
int wrong(Words& words, std::string message) {
    words.usage().say(std::move(message));
    return EXIT_USAGE;
}

double number_value(Usage& usage, const std::string& option, const std::string& text) {
    std::string_view t = text;
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (!t.empty() && r.ec == std::errc::result_out_of_range && r.ptr == t.data() + t.size()) {
        // Too small to be told from 0 is 0, as the calculator's own entry
        // makes it; too large is beyond any number it holds.
        const std::string digits(t);
        const double magnitude = std::fabs(std::strtod(digits.c_str(), nullptr));
        if (magnitude < 1.0) return 0.0;
        usage.say(option + ": " + text + " is out of range (at most about 1.8e308 in magnitude)");
        return 0.0;
    }
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        usage.say(option + ": " + text + " is not a number");
    return v;
}

uint64_t count_value(Usage& usage, const std::string& option, const std::string& text,
                     uint64_t max) {
    uint64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v > max) {
        usage.say(option + ": " + text + " is not a whole number from 0 to " + std::to_string(max));
        return 0;
    }
    return v;
}

int register_value(const std::string& text) {
    if (text.size() == 1) {
        const char c = text[0];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    return -1;
}

// One of the choices, by any of its spellings.
int16_t choice(Usage& usage, const std::string& option, const std::string& text,
               std::initializer_list<std::initializer_list<const char*>> spellings) {
    int16_t value = 0;
    for (const auto& names : spellings) {
        for (const char* name : names)
            if (text == name) return value;
        ++value;
    }
    usage.say(option + ": " + text + " is not one of its choices");
    return 0;
}

bool read_program_or_say(const std::string& path, ProgramImage& image, std::ostream& err) {
    std::string error;
    if (read_program_image(path, image, error)) return true;
    err << PROGRAM << ": " << shown_name(path) << ": " << error << "\n";
    return false;
}

int list_command(Words& words, std::ostream& out, std::ostream& err) {
    ListingStyle style;
    std::string file;
    bool have_file = false;
    while (!words.done()) {
        std::string option;
        if (words.next_option(option)) {
            words.no_value(option);
            if (option == "--all")
                style.all_steps = true;
            else if (option == "--ascii")
                style.spelling = NameSpelling::Ascii;
            else
                return wrong(words, "list: unknown option " + option);
            continue;
        }
        if (have_file) return wrong(words, "list: one program file only");
        file = words.operand();
        have_file = true;
    }
    if (words.usage().wrong()) return EXIT_USAGE;
    if (!have_file) return wrong(words, "list: no program file given");
    ProgramImage image;
    if (!read_program_or_say(file, image, err)) return EXIT_NO_INPUT;
    out << write_listing(image.program, style);
    return 0;
}

int build_command(Words& words, std::ostream& err) {
    std::string listing, output;
    bool have_listing = false, have_output = false;
    while (!words.done()) {
        std::string option;
        if (words.next_option(option)) {
            if (option != "-o" && option != "--output")
                return wrong(words, "build: unknown option " + option);
            output = words.value(option);
            have_output = true;
            continue;
        }
        if (have_listing) return wrong(words, "build: one listing only");
        listing = words.operand();
        have_listing = true;
    }
    if (words.usage().wrong()) return EXIT_USAGE;
    if (!have_listing) return wrong(words, "build: no listing given");
    if (!have_output) return wrong(words, "build: no program file given (-o FILE.MKC)");

    const std::string shown = listing == "-" ? "<stdin>" : shown_name(listing);
    // The output is looked at first: the listing itself is never replaced.
    if (output != "-" && listing != "-" && same_file(listing, output)) {
        err << PROGRAM << ": " << shown_name(output) << ": is the listing read: not replaced\n";
        return EXIT_CANNOT_CREATE;
    }
    std::string text, read_error;
    switch (read_listing_text(listing, text, read_error)) {
    case TextRead::Read:
        break;
    case TextRead::TooLong:
        err << shown << ": too long for a program (256 steps)\n";
        return 1;
    case TextRead::Failed:
        err << PROGRAM << ": " << shown << ": " << read_error << "\n";
        return EXIT_NO_INPUT;
    }
    const ListingRead read = read_listing(text);
    if (!read.problems.empty()) {
        constexpr std::size_t SHOWN_PROBLEMS = 20;
        for (std::size_t i = 0; i < read.problems.size() && i < SHOWN_PROBLEMS; ++i) {
            const ListingProblem& p = read.problems[i];
            err << shown << ":" << p.line << ":" << p.column << ": " << p.message << "\n";
        }
        if (read.problems.size() > SHOWN_PROBLEMS)
            err << "… and " << read.problems.size() - SHOWN_PROBLEMS << " more\n";
        return 1; // nothing is written
    }
    ProgramImage image;
    std::memcpy(image.program, read.program, sizeof image.program);
    std::string error;
    if (!write_program_image(output, image, error)) {
        err << PROGRAM << ": " << shown_name(output) << ": " << error << "\n";
        return EXIT_CANNOT_CREATE;
    }
    return 0;
}

int run_command(Words& words, std::ostream& out, std::ostream& err) {
    RunSetup setup;
    std::string file, ppzu_file;
    bool have_file = false, json = false, trace = false;
    int16_t bank = 0;
    NameSpelling spelling = NameSpelling::Face;
    while (!words.done()) {
        std::string option;
        if (!words.next_option(option)) {
            if (have_file) return wrong(words, "run: one program file only");
            file = words.operand();
            have_file = true;
            continue;
        }
        if (option == "--x") {
            setup.x = number_value(words.usage(), option, words.value(option));
        } else if (option == "--y") {
            setup.y = number_value(words.usage(), option, words.value(option));
        } else if (option == "--z") {
            setup.z = number_value(words.usage(), option, words.value(option));
        } else if (option == "--t") {
            setup.t = number_value(words.usage(), option, words.value(option));
        } else if (option == "--reg") {
            const std::string v = words.value(option);
            const std::size_t eq = v.find('=');
            const int r = eq == std::string::npos ? -1 : register_value(v.substr(0, eq));
            if (r < 0) return wrong(words, "--reg: " + v + " is not R=VALUE with R 0-9 or a-f");
            setup.regs[r] = number_value(words.usage(), option, v.substr(eq + 1));
        } else if (option == "--from") {
            setup.from = static_cast<uint16_t>(
                count_value(words.usage(), option, words.value(option), PROGRAM_SIZE - 1));
        } else if (option == "--steps") {
            setup.step_limit = count_value(words.usage(), option, words.value(option), UINT64_MAX);
        } else if (option == "--angle") {
            setup.angle_mode = choice(words.usage(), option, words.value(option),
                                      {{"r", "р"}, {"grd", "грд"}, {"g", "г"}});
        } else if (option == "--ppzu") {
            ppzu_file = words.value(option);
        } else if (option == "--ppzu-mode") {
            setup.ppzu_mode =
                choice(words.usage(), option, words.value(option),
                       {{"erase", "с", "С"}, {"write", "з", "З"}, {"read", "сч", "СЧ"}});
        } else if (option == "--bank") {
            bank = static_cast<int16_t>(
                2 * choice(words.usage(), option, words.value(option), {{"1"}, {"2"}}));
        } else if (option == "--json" || option == "--trace" || option == "--ascii") {
            words.no_value(option);
            if (option == "--json") json = true;
            if (option == "--trace") trace = true;
            if (option == "--ascii") spelling = NameSpelling::Ascii;
        } else {
            return wrong(words, "run: unknown option " + option);
        }
    }
    if (words.usage().wrong()) return EXIT_USAGE;
    if (!have_file) return wrong(words, "run: no program file given");

    ProgramImage image;
    if (!read_program_or_say(file, image, err)) return EXIT_NO_INPUT;
    std::memcpy(setup.program, image.program, sizeof setup.program);

    // Without an image the store is unusable and ↑↓ fails, as it does in the
    // calculator without its memory file. A missing image is created, as the
    // calculator creates its own.
    ppzu_reset();
    if (!ppzu_file.empty() && !ppzu_open(ppzu_file.c_str())) {
        err << PROGRAM << ": " << ppzu_file
            << ": not a ППЗУ image (20005 bytes ending in MK52L), or it cannot be opened\n";
        return EXIT_NO_INPUT;
    }
    ppzu_set_bank(bank);

    StepObserver observer;
    if (trace)
        observer = [&err, spelling](const StepSeen& step) { err << trace_line(step, spelling); };
    const RunOutcome run = batch_run(setup, observer);
    ppzu_close();
    out << (json ? run_report_json(run) : run_report_text(run, spelling));
    return run_exit_status(run);
}

} // namespace

int prog_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    if (args.size() == 1 && (command == "--help" || command == "-h")) {
        out << USAGE << HELP;
        return 0;
    }
    if (args.size() == 1 && command == "--version") {
        out << PROGRAM << " " << MK52_VERSION << "\n";
        return 0;
    }
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    Usage usage;
    Words words(rest, usage);
    int status = EXIT_USAGE;
    if (command == "list")
        status = list_command(words, out, err);
    else if (command == "build")
        status = build_command(words, err);
    else if (command == "run")
        status = run_command(words, out, err);
    else
        usage.say(command.empty() ? "no command given" : "unknown command " + command);
    if (usage.wrong()) {
        err << PROGRAM << ": " << usage.message << "\n" << USAGE;
        return EXIT_USAGE;
    }
    return status;
}

} // namespace mk52
