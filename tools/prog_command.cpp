/*
 * Turns the words of a command line into one of four actions on a calculator program: print it as
 * a listing, build a program file from a listing, run it, or print a link to it. prog_command
 * picks the subcommand, whose handler walks a Words cursor in a loop and settles the options
 * before it reads or opens a file. Wrong use is recorded in a shared Usage and told in one place
 * at the end. list, run and link load through load_program, which takes a program file or a
 * listing; build reads its listing directly. A run lays the command line's values over a saved or
 * switched-on state and drives batch_continue from stop to stop.
 */
#include "tools/prog_command.h"

#include "engine/ppzu.h"
#include "engine/program_file.h"
#include "engine/program_image.h"
#include "engine/random.h"
#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/shown_name.h"
#include "tools/batch_run.h"
#include "tools/listing_read.h"
#include "tools/listing_write.h"
#include "tools/number_typing.h"
#include "tools/program_file_io.h"
#include "tools/program_link.h"
#include "tools/run_report.h"
#include "tools/saved_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

namespace mk52 {

namespace {

constexpr const char* PROGRAM = "mk52-prog";

// Goes to out ahead of HELP when help is asked for, and to err after the message about a wrong
// use.
const char* const USAGE = "usage: mk52-prog list [--all] [--ascii] FILE.MKC\n"
                          "       mk52-prog build LISTING -o FILE.MKC\n"
                          "       mk52-prog run [OPTION]... FILE.MKC\n"
                          "       mk52-prog link [--base URL] FILE.MKC\n"
                          "       mk52-prog --help | --version\n";

// The step default is written out here as text, so it must be changed together with
// DEFAULT_STEP_LIMIT; the same goes for the range of --from and PROGRAM_SIZE.
const char* const HELP =
    "\n"
    "Program files of the mk52 calculator: listings in and out, and runs\n"
    "without the face.\n"
    "\n"
    "FILE.MKC may also be a listing: a file without the program file's header.\n"
    "\n"
    "list    print the program as a listing: address, code, name\n"
    "          --all            all 256 steps, not only those in use\n"
    "          --ascii          names in their plain ASCII spelling\n"
    "build   read a listing (- for standard input), write the program file\n"
    "          -o FILE          the program file to write (- for standard output)\n"
    "run     run the program as С/П runs it, print what it leaves\n"
    "          --state FILE     start from a saved state (default: switched on)\n"
    "          --save-state FILE  save the state after the run\n"
    "          --from N         start at step N, 0 to 255 (default 0)\n"
    "          --x V  --y V  --z V  --t V    the stack\n"
    "          --reg R=V        register R, 0-9 or a-f (may be repeated)\n"
    "          --input N        at a С/П stop type N and press С/П (repeated:\n"
    "                           one a stop); every stop gets a line\n"
    "          --angle r|grd|g  radians (default), grads, degrees\n"
    "          --steps N        give up a run after N steps (default 500000000)\n"
    "          --ppzu FILE      the ППЗУ image for ↑↓ (default none: ↑↓ fails)\n"
    "          --ppzu-mode erase|write|read   the С/З/СЧ switch (default erase)\n"
    "          --bank 1|2       the БРП-3 bank (default 1)\n"
    "          --json           the result as one JSON object (a line a stop)\n"
    "          --hex            the display as the Шес position shows it\n"
    "          --trace          each step executed, on standard error\n"
    "          --ascii          names in their plain ASCII spelling\n"
    "link    print the page's address with the program in it\n"
    "          --base URL       the page (default mk52.html)\n"
    "\n"
    "Exit status: 0 done (a run stopped by С/П or at the end of program memory),\n"
    "1 a bad listing or a run stopped by an error, 2 the step limit, 64 wrong\n"
    "usage, 66 a file that cannot be read, 73 a file that cannot be written.\n"
    "The listing format and the names: mk52-prog(1) and the README.\n";

// The first wrong use of the command line; the command then stops with
// EXIT_USAGE.
struct Usage {
    // Empty means nothing has gone wrong yet, so a message passed to say() must not be empty.
    std::string message;
    bool wrong() const { return !message.empty(); }
    void say(std::string m) {
        // The first message stays, because later ones are often its consequences. With "--x" as
        // the last word, value() says it needs a value and gives "", and number_value then
        // complains that "" is not a number; the second complaint is dropped.
        if (message.empty()) message = std::move(m);
    }
};

// The words of the command line after the subcommand: options (with their
// value, "--x 5" or "--x=5") and operands.
class Words {
  public:
    // Keeps references, so the word list and the Usage must outlive this object.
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
        // A lone "-" is an operand, since it stands for standard input. An option's own value
        // never comes through here: value() has already taken it.
        if (w.size() < 2 || w[0] != '-') return false;
        ++at_;
        const std::size_t eq = w.find('=');
        // Words with two dashes are split at their first '=', so "--reg=3=5" gives the name
        // "--reg" and the value "3=5". "-o=FILE" is not split: the whole word becomes the name,
        // which build refuses as unknown.
        if (w.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = w.substr(0, eq);
            inline_value_ = w.substr(eq + 1);
        } else {
            name = w;
            inline_value_.reset();
        }
        return true;
    }
    // Gives the part after '=' if there was one, even when empty, and otherwise takes the next
    // word whatever it begins with, so "--x -5" yields "-5". To be called once per option, as the
    // second form moves the cursor on.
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
        // For switches such as --json: "--json=1" is wrong use. It is recorded here, and the
        // caller's loop then ends because done() looks at the Usage.
        if (inline_value_) usage_.say(option + " takes no value");
    }
    std::string operand() { return args_[at_++]; }

  private:
    const std::vector<std::string>& args_;
    Usage& usage_;
    std::size_t at_ = 0;
    bool no_more_options_ = false;
    // Set by next_option and emptied by value(); no value at all differs from the empty one of
    // "--x=".
    std::optional<std::string> inline_value_;
};

// Records the wrong use and gives the status to end with.
int wrong(Words& words, std::string message) {
    words.usage().say(std::move(message));
    return EXIT_USAGE;
}

// Reads the whole text as a finite double. After wrong use the result is a mere placeholder, so
// callers must look at the Usage before they act on it.
double number_value(Usage& usage, const std::string& option, const std::string& text) {
    std::string_view t = text;
    // std::from_chars does not accept a leading plus sign.
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (!t.empty() && r.ec == std::errc::result_out_of_range && r.ptr == t.data() + t.size()) {
        // Too small to be told from 0 is 0, as the calculator's own entry
        // makes it; too large is beyond any number it holds.
        const std::string digits(t);
        // from_chars reports too large and too small with the same error and leaves v alone, so
        // strtod tells them apart: "1e-400" comes out below 1 and is taken as 0, "1e400" comes out
        // infinite and is refused.
        const double magnitude = std::fabs(std::strtod(digits.c_str(), nullptr));
        if (magnitude < 1.0) return 0.0;
        usage.say(option + ": " + text + " is out of range (at most about 1.8e308 in magnitude)");
        return 0.0;
    }
    // The end pointer catches trailing characters, as in "5x". The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        usage.say(option + ": " + text + " is not a number");
    return v;
}

uint64_t count_value(Usage& usage, const std::string& option, const std::string& text,
                     uint64_t max) {
    uint64_t v = 0;
    // An unsigned from_chars takes no minus sign and reports overflow as an error, so "-1" and
    // numbers beyond 64 bits are refused here along with those above max.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v > max) {
        usage.say(option + ": " + text + " is not a whole number from 0 to " + std::to_string(max));
        return 0;
    }
    return v;
}

// One hex digit of either case: "7" gives 7, "b" and "B" give 11. Anything else, including the
// empty string and two-digit text such as "10", gives -1.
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
    // The result is the position of the group holding the word, so the order of the groups in the
    // call is the value stored: for --angle, "r" gives 0, "grd" 1 and "g" 2. Reordering the groups
    // changes what goes into the state. An unknown word gives 0 with the Usage marked wrong.
    int16_t value = 0;
    for (const auto& names : spellings) {
        for (const char* name : names)
            if (text == name) return value;
        ++value;
    }
    usage.say(option + ": " + text + " is not one of its choices");
    return 0;
}

// A file named on the command line as messages show it.
std::string shown_path(const std::string& path) {
    return path == "-" ? "<stdin>" : shown_name(path);
}

// A listing, program file or state as text, read in bounded pieces (see
// read_listing_text): 0, or the status to end with, the reason told.
int read_text(const std::string& path, std::string& text, std::ostream& err) {
    const std::string shown = shown_path(path);
    std::string error;
    switch (read_listing_text(path, text, error)) {
    case TextRead::Read:
        return 0;
    case TextRead::TooLong:
        err << shown << ": too long for a program (256 steps)\n";
        return 1;
    case TextRead::Failed:
        break;
    }
    err << PROGRAM << ": " << shown << ": " << error << "\n";
    return EXIT_NO_INPUT;
}

// Every problem of a listing, and its warnings, as LISTING:LINE:COLUMN.
void tell_listing(const std::string& path, const ListingRead& read, std::ostream& err) {
    const std::string shown = shown_path(path);
    // A file that is no listing at all would bury the terminal in lines.
    constexpr std::size_t SHOWN_PROBLEMS = 20;
    // With 25 problems the first 20 are printed and then "… and 5 more". Warnings are printed
    // without such a cap.
    for (std::size_t i = 0; i < read.problems.size() && i < SHOWN_PROBLEMS; ++i) {
        const ListingProblem& p = read.problems[i];
        err << shown << ":" << p.line << ":" << p.column << ": " << p.message << "\n";
    }
    if (read.problems.size() > SHOWN_PROBLEMS)
        err << "… and " << read.problems.size() - SHOWN_PROBLEMS << " more\n";
    for (const ListingProblem& p : read.warnings)
        err << shown << ":" << p.line << ":" << p.column << ": warning: " << p.message << "\n";
}

// A program file, or a listing (told apart by the program file's header),
// as program memory: 0, or the status to end with.
int load_program(const std::string& path, ProgramImage& image, std::ostream& err) {
    std::string text;
    if (const int status = read_text(path, text, err); status != 0) return status;
    // Cells the decoder does not write then hold code 00.
    std::memset(image.program, 0, sizeof image.program);
    // The decoder doubles as the test for the kind of file. Too long ends the command at once; the
    // other failures lead on to reading the same bytes as a listing.
    switch (mkc_decode(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), image.program, nullptr)) {
    case MkcError::None:
        return 0;
    case MkcError::TooLong:
        err << PROGRAM << ": " << shown_path(path)
            << ": not a program file (longer than 262 bytes)\n";
        return EXIT_NO_INPUT;
    case MkcError::NotProgram: // no program file header: a listing
    case MkcError::PpzuImage:
    case MkcError::File:
        break;
    }
    const ListingRead read = read_listing(text);
    tell_listing(path, read, err);
    // Warnings alone do not stop the load: the program is used after they have been told.
    if (!read.problems.empty()) return 1;
    std::memcpy(image.program, read.program, sizeof image.program);
    return 0;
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
    // Needed after the loop because no_value() records wrong use without returning from here,
    // which merely ends the loop early.
    if (words.usage().wrong()) return EXIT_USAGE;
    if (!have_file) return wrong(words, "list: no program file given");
    ProgramImage image;
    if (const int status = load_program(file, image, err); status != 0) return status;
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
            // A repeated -o replaces the earlier name.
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
    // There is no default output name, so that a file is not written without having been named.
    if (!have_output) return wrong(words, "build: no program file given (-o FILE.MKC)");

    // The output is looked at first: the listing itself is never replaced.
    if (output != "-" && listing != "-" && file_same(listing.c_str(), output.c_str())) {
        err << PROGRAM << ": " << shown_name(output) << ": is the listing read: not replaced\n";
        return EXIT_CANNOT_CREATE;
    }
    std::string text;
    if (const int status = read_text(listing, text, err); status != 0) return status;
    const ListingRead read = read_listing(text);
    tell_listing(listing, read, err);
    if (!read.problems.empty()) return 1; // nothing is written
    ProgramImage image;
    std::memcpy(image.program, read.program, sizeof image.program);
    std::string error;
    if (!write_program_image(output, image, error)) {
        // shown_name rather than shown_path, which would call "-" <stdin>, while here it is the
        // output.
        err << PROGRAM << ": " << shown_name(output) << ": " << error << "\n";
        return EXIT_CANNOT_CREATE;
    }
    return 0;
}

// What the command line gives a run; with --state only what is given
// replaces the saved state's value.
struct RunOptions {
    // Optional, so that a given 0 differs from nothing given: "--x 0" clears X of a saved state,
    // and without --x the saved X stays.
    std::optional<double> stack[4]; // X Y Z T
    std::optional<double> regs[REGISTER_COUNT];
    std::optional<uint16_t> from;
    std::optional<int16_t> angle, ppzu_mode, bank;
    uint64_t step_limit = DEFAULT_STEP_LIMIT;
    // Typed in the order given, one at each stop.
    std::vector<std::string> inputs;
    std::string file, ppzu_file, state_file, save_state_file;
    bool json = false, trace = false;
    ReportStyle style;
};

bool read_state_or_say(const std::string& path, SavedState& state, std::ostream& err) {
    std::string text, error;
    // Whatever status read_text gives, even for a text that is too long, becomes false here, and
    // run_command ends with EXIT_NO_INPUT.
    if (read_text(path, text, err) != 0) return false;
    if (read_saved_state(text, state, error)) return true;
    err << PROGRAM << ": " << shown_name(path) << ": not a saved state: " << error << "\n";
    return false;
}

bool save_state_or_say(const std::string& path, const SavedState& state, std::ostream& err) {
    const std::string text = saved_state_json(state);
    const FileError e = file_save(path.c_str(), text.data(), static_cast<int32_t>(text.size()));
    if (e == FileError::None) return true;
    err << PROGRAM << ": " << shown_name(path) << ": " << write_error_text(e) << "\n";
    return false;
}

// NOLINTNEXTLINE(readability-function-size): options read, then the state set up, in the order told
int run_command(Words& words, std::ostream& out, std::ostream& err) {
    RunOptions o;
    bool have_file = false;
    Usage& usage = words.usage();
    while (!words.done()) {
        std::string option;
        if (!words.next_option(option)) {
            if (have_file) return wrong(words, "run: one program file only");
            o.file = words.operand();
            have_file = true;
            continue;
        }
        static const char* const STACK[] = {"--x", "--y", "--z", "--t"};
        // The position found is the index into o.stack, so STACK must keep the order X, Y, Z, T
        // that the pointer array further down also uses.
        const auto stack = std::find(std::begin(STACK), std::end(STACK), option);
        if (stack != std::end(STACK)) {
            o.stack[stack - std::begin(STACK)] = number_value(usage, option, words.value(option));
        } else if (option == "--reg") {
            const std::string v = words.value(option);
            const std::size_t eq = v.find('=');
            // "a=1.5" gives register 10 and the text "1.5". Without an '=' there is no register to
            // read, and -1 leads to the message below.
            const int r = eq == std::string::npos ? -1 : register_value(v.substr(0, eq));
            if (r < 0) return wrong(words, "--reg: " + v + " is not R=VALUE with R 0-9 or a-f");
            o.regs[r] = number_value(usage, option, v.substr(eq + 1));
        } else if (option == "--from") {
            o.from = static_cast<uint16_t>(
                count_value(usage, option, words.value(option), PROGRAM_SIZE - 1));
        } else if (option == "--steps") {
            o.step_limit = count_value(usage, option, words.value(option), UINT64_MAX);
        } else if (option == "--angle") {
            o.angle = choice(usage, option, words.value(option),
                             {{"r", "р"}, {"grd", "грд"}, {"g", "г"}});
        } else if (option == "--ppzu") {
            o.ppzu_file = words.value(option);
        } else if (option == "--ppzu-mode") {
            o.ppzu_mode = choice(usage, option, words.value(option),
                                 {{"erase", "с", "С"}, {"write", "з", "З"}, {"read", "сч", "СЧ"}});
        } else if (option == "--bank") {
            // choice() gives 0 or 1, doubled here: "1" selects bank value 0 and "2" bank value 2.
            // start.bank and ppzu_set_bank take these values, not the numbers typed.
            o.bank = static_cast<int16_t>(
                2 * choice(usage, option, words.value(option), {{"1"}, {"2"}}));
        } else if (option == "--state") {
            o.state_file = words.value(option);
        } else if (option == "--save-state") {
            o.save_state_file = words.value(option);
        } else if (option == "--input") {
            const std::string v = words.value(option);
            // Checked while the options are read, since type_number's result is not looked at
            // later: a bad number would otherwise be skipped in the middle of a run.
            if (!can_type_number(v))
                return wrong(words, "--input: " + v +
                                        " is not a number to type (digits, one "
                                        "point, - before them)");
            o.inputs.push_back(v);
        } else if (option == "--json" || option == "--trace" || option == "--ascii" ||
                   option == "--hex") {
            words.no_value(option);
            if (option == "--json") o.json = true;
            if (option == "--trace") o.trace = true;
            if (option == "--ascii") o.style.spelling = NameSpelling::Ascii;
            if (option == "--hex") o.style.hex_display = true;
        } else {
            return wrong(words, "run: unknown option " + option);
        }
    }
    // number_value, count_value and choice return placeholders after wrong use, so this test has
    // to come before any of them reaches the state and before a file is opened.
    if (usage.wrong()) return EXIT_USAGE;
    // A saved state carries its own program, so with --state the program file may be left out.
    if (!have_file && o.state_file.empty())
        return wrong(words, "run: no program file given (or --state FILE)");

    // The state the run starts from: a calculator just switched on, or the
    // saved one; then what the command line gives.
    SavedState start = switched_on_state();
    if (!o.state_file.empty() && !read_state_or_say(o.state_file, start, err)) return EXIT_NO_INPUT;
    // Replaces the program alone: with --state the saved registers, stack and pc stay. It has to
    // follow the reading of the state, which would otherwise overwrite the program just loaded.
    if (have_file) {
        ProgramImage image;
        if (const int status = load_program(o.file, image, err); status != 0) return status;
        std::memcpy(start.calc.program, image.program, sizeof image.program);
    }
    // A reference into start, so the values set through it are also what the first run begins
    // from.
    CalcState& c = start.calc;
    double* const stack[4] = {&c.x, &c.y, &c.z, &c.t};
    for (int i = 0; i < 4; ++i)
        if (o.stack[i]) *stack[i] = *o.stack[i];
    for (int r = 0; r < REGISTER_COUNT; ++r)
        if (o.regs[r]) c.regs[r] = *o.regs[r];
    if (o.from) c.pc = *o.from;
    if (o.angle) c.angle_mode = *o.angle;
    if (o.ppzu_mode) c.ppzu_mode = *o.ppzu_mode;
    if (o.bank) start.bank = *o.bank;

    // Without an image the store is unusable and ↑↓ fails, as it does in the
    // calculator without its memory file. A missing image is created, as the
    // calculator creates its own.
    ppzu_reset();
    if (!o.ppzu_file.empty() && !ppzu_open(o.ppzu_file.c_str())) {
        err << PROGRAM << ": " << shown_name(o.ppzu_file)
            << ": not a ППЗУ image (20005 bytes ending in MK52L), or it cannot be opened\n";
        return EXIT_NO_INPUT;
    }
    // The bank and the random seed live outside CalcState. They are set from start here and read
    // back into it after the run, so that a saved state can carry on where this run left off.
    ppzu_set_bank(start.bank);
    random_set_seed(start.random);

    // Left empty without --trace, which lets batch_continue run in large slices; with an observer
    // it executes one step at a time.
    StepObserver observer;
    if (o.trace)
        observer = [&err, &o](const StepSeen& step) { err << trace_line(step, o.style.spelling); };
    // one_line matters for text alone; with --json each call writes one JSON report either way.
    const auto report = [&](const RunOutcome& run, bool one_line) {
        if (o.json)
            out << run_report_json(run, o.style);
        else
            out << (one_line ? run_report_line(run, o.style) : run_report_text(run, o.style));
    };
    // Each input is typed at a С/П stop and С/П pressed again; every stop
    // is told on a line of its own. A state saved at a stop is such a stop.
    const bool stops = !o.inputs.empty();
    std::size_t typed = 0;
    // Such a state is already waiting for input, so the first number is typed before anything
    // runs. With inputs 3 and 4, a state saved at a stop gets 3 now and 4 at the next stop;
    // otherwise the run goes first and 3 is typed at its first stop.
    if (stops && start.end == "stop") {
        if (!o.json) out << "input " << o.inputs[typed] << "\n";
        type_number(c, o.inputs[typed++]);
    }
    // batch_continue and not batch_run, which would reset the random numbers and lose the seed set
    // above.
    RunOutcome run = batch_continue(c, o.step_limit, observer);
    // Goes on while a run ends at С/П and a number is left to type. The outcome that ends the loop
    // is not reported inside it, but once after it.
    while (stops && run.end == BatchEnd::Stop && typed < o.inputs.size()) {
        report(run, true);
        if (!o.json) out << "input " << o.inputs[typed] << "\n";
        CalcState next = run.state;
        type_number(next, o.inputs[typed++]);
        // The step limit counts afresh for each run between stops: with --steps 1000 and two
        // inputs, up to three runs may take 1000 steps each. The steps that typing a number takes
        // are not counted.
        run = batch_continue(next, o.step_limit, observer);
    }
    report(run, stops);
    // Numbers are left over when a run ends by an error, the end of program memory or the step
    // limit: with three inputs and an error after the first, two are reported. The exit status
    // does not change for it.
    if (typed < o.inputs.size())
        err << PROGRAM << ": " << o.inputs.size() - typed << " input(s) not typed: the run ended ("
            << run_end_text(run, o.style.spelling) << ")\n";
    // Read before the store is closed, so that the saved state holds the bank in force at the end
    // of the run.
    start.bank = ppzu_bank();
    ppzu_close();

    // The final state replaces the starting one whole, with the end word that lets a later --state
    // run recognise a stop.
    start.calc = run.state;
    start.end = run_end_word(run);
    start.random = random_seed();
    // By now the report is printed; a failed save changes the exit status in place of the run's
    // own.
    if (!o.save_state_file.empty() && !save_state_or_say(o.save_state_file, start, err))
        return EXIT_CANNOT_CREATE;
    return run_exit_status(run);
}

int link_command(Words& words, std::ostream& out, std::ostream& err) {
    std::string file, base = DEFAULT_LINK_BASE;
    bool have_file = false;
    while (!words.done()) {
        std::string option;
        if (words.next_option(option)) {
            if (option != "--base") return wrong(words, "link: unknown option " + option);
            base = words.value(option);
            // When the value is missing, base is empty and passes this test; the wrong use
            // recorded by value() then ends the command after the loop.
            if (base.find('#') != std::string::npos)
                return wrong(words, "--base: " + base + " has a fragment (#) already");
            continue;
        }
        if (have_file) return wrong(words, "link: one program file only");
        file = words.operand();
        have_file = true;
    }
    if (words.usage().wrong()) return EXIT_USAGE;
    if (!have_file) return wrong(words, "link: no program file given");
    ProgramImage image;
    if (const int status = load_program(file, image, err); status != 0) return status;
    out << program_link(image.program, base) << "\n";
    return 0;
}

} // namespace

int prog_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    // Recognised as the sole word only: "--help list" falls through and is told as an unknown
    // command.
    if (args.size() == 1 && (command == "--help" || command == "-h")) {
        out << USAGE << HELP;
        return 0;
    }
    if (args.size() == 1 && command == "--version") {
        out << PROGRAM << " " << MK52_VERSION << "\n";
        return 0;
    }
    // Without arguments begin() + 1 would lie past the end, so the empty range is built from
    // end(). The vector is a named local because Words keeps a reference to it.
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
    else if (command == "link")
        status = link_command(words, out, err);
    else
        usage.say(command.empty() ? "no command given" : "unknown command " + command);
    // The subcommands record wrong use without printing it, so the message and the usage lines
    // appear once, whichever subcommand stopped.
    if (usage.wrong()) {
        err << PROGRAM << ": " << usage.message << "\n" << USAGE;
        return EXIT_USAGE;
    }
    return status;
}

} // namespace mk52
