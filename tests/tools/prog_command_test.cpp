// mk52-prog as a user runs it: the three commands with real files, their
// output, messages and exit statuses.
#include "engine/ppzu.h"
#include "tools_test_support.h"

#include <sys/stat.h>

namespace mk52::test {
namespace {

using ProgCommand = InTempDirectory;

// The program adds R0 down to 1: F L0 takes the byte after it as its target, so step 004 holds 01
// and is listed as an arrow to 001, not as the digit 1 that the same byte means elsewhere. The
// zero steps at the end fold into one line that starts with a semicolon, which keeps the output
// readable as a listing; the build test relies on that.
TEST_F(ProgCommand, ListPrintsTheFilesProgram) {
    write_text("SUM.MKC", program_file_bytes({0x0D, 0x60, 0x10, 0x5D, 0x01, 0x50}));
    const CommandResult r = run_prog({"list", "SUM.MKC"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "000  0D  Cx\n"
                     "001  60  П→x 0\n"
                     "002  10  +\n"
                     "003  5D  F L0\n"
                     "004  01  → 001\n"
                     "005  50  С/П\n"
                     "; 006..255: 00\n");
    const CommandResult ascii = run_prog({"list", "--ascii", "SUM.MKC"});
    EXPECT_NE(ascii.out.find("003  5D  F L0\n004  01  -> 001\n005  50  C/P\n"), std::string::npos);
    // With --all nothing is folded: one line for each of the 256 steps, jump targets included. The
    // option is also accepted after the file name.
    const CommandResult all = run_prog({"list", "SUM.MKC", "--all"});
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 256);
}

TEST_F(ProgCommand, ListTakesShortFilesAndRefusesOthers) {
    // Six header bytes and two steps: the rest is empty, as a load leaves it.
    std::string short_file = program_file_bytes({}).substr(0, 6) + "\x01\x50";
    write_text("SHORT.MKC", short_file);
    EXPECT_EQ(run_prog({"list", "SHORT.MKC"}).out, "000  01  1\n001  50  С/П\n; 002..255: 00\n");

    // A full file is 262 bytes, 6 of header and 256 of program, so one byte more is the smallest
    // file that is too long.
    write_text("LONG.MKC", program_file_bytes({}) + "x");
    write_text("TEXT.MKC", "hello");
    mkdir("DIR.MKC", 0755);
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"LONG.MKC", "not a program file (longer than 262 bytes)"},
                          Case{"NONE.MKC", "No such file or directory"},
                          Case{"DIR.MKC", "not a regular file (refused unopened)"}}) {
        const CommandResult r = run_prog({"list", c.file});
        EXPECT_EQ(r.status, EXIT_NO_INPUT) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_EQ(r.err, std::string("mk52-prog: ") + c.file + ": " + c.message + "\n");
    }
    // A file without the header is read as a listing.
    const CommandResult text = run_prog({"list", "TEXT.MKC"});
    // A mistake in a listing gives status 1 and a message with file, line and column, without the
    // "mk52-prog: " prefix that files which can't be read get above.
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "TEXT.MKC:1:1: unknown name \"hello\"\n");
}

TEST_F(ProgCommand, BuildWritesTheWholeProgramFile) {
    // The target stands on the line of its instruction here, while list prints it on a line of its
    // own. Both forms must give the same two bytes, 5D 01, and the comment line must take up no
    // step.
    write_text("sum.lst", "; the sum of 1..R0\nCx\nП→x 0\n+\nF L0 1\nС/П\n");
    const CommandResult r = run_prog({"build", "sum.lst", "-o", "SUM.MKC"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(file_text("SUM.MKC"), program_file_bytes({0x0D, 0x60, 0x10, 0x5D, 0x01, 0x50}));
    // What list prints builds the same 262 bytes.
    write_text("again.lst", run_prog({"list", "SUM.MKC"}).out);
    // The long spelling of -o, with its value after an equals sign and placed before the listing,
    // must work as the short one does.
    EXPECT_EQ(run_prog({"build", "--output=AGAIN.MKC", "again.lst"}).status, 0);
    EXPECT_EQ(file_text("AGAIN.MKC"), file_text("SUM.MKC"));
}

TEST_F(ProgCommand, RunAndListTakeAListingAndBuildWarns) {
    // Addresses of two digits, printed spellings such as ИП0 and a target on its own line are all
    // accepted. With R0 = 3 the loop adds 3 + 2 + 1, so X is 6.
    write_text("sum.txt", "00 Cx\n01 ИП0\n02 +\n03 FL0\n04 01\n05 С/П\n");
    const CommandResult run = run_prog({"run", "--json", "sum.txt", "--reg", "0=3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"x\":6,")) << run.out;
    EXPECT_TRUE(run_prog({"list", "sum.txt"}).out.starts_with("000  0D  Cx\n001  60  П→x 0\n"));

    write_text("end.lst", "; 000..254: 00\n255 С/П\n");
    const CommandResult build = run_prog({"build", "end.lst", "-o", "END.MKC"});
    EXPECT_EQ(build.status, 0);
    // A warning leaves the status at 0 and the file is still written. Column 5 is where С/П
    // begins, after "255 ".
    EXPECT_EQ(build.err,
              "end.lst:2:5: warning: step 255 is never executed: a run stops before it\n");
    EXPECT_TRUE(std::filesystem::exists("END.MKC"));
}

TEST_F(ProgCommand, ABadListingWritesNothing) {
    write_text("bad.lst", "1\nsinus\n2\nБП 300\n");
    const CommandResult r = run_prog({"build", "bad.lst", "-o", "NEW.MKC"});
    EXPECT_EQ(r.status, 1);
    // Reading goes on after the first mistake, so both are told in one run. Columns count
    // characters, not bytes: 300 is at column 4 after "БП ", though its two Cyrillic letters take
    // two bytes each in UTF-8.
    EXPECT_EQ(r.err, "bad.lst:2:1: unknown name \"sinus\"; did you mean \"F sin\" or \"F "
                     "sin-1\"?\nbad.lst:4:4: target 300 is past 255\n");
    EXPECT_FALSE(std::filesystem::exists("NEW.MKC"));

    // A failed build must also leave a program file that was already there as it was, byte for
    // byte.
    const std::string old = program_file_bytes({0x07, 0x50});
    write_text("OLD.MKC", old);
    EXPECT_EQ(run_prog({"build", "bad.lst", "-o", "OLD.MKC"}).status, 1);
    EXPECT_EQ(file_text("OLD.MKC"), old);
}

TEST_F(ProgCommand, FilesThatCannotBeReadOrWritten) {
    const CommandResult missing = run_prog({"build", "none.lst", "-o", "X.MKC"});
    EXPECT_EQ(missing.status, EXIT_NO_INPUT);
    EXPECT_EQ(missing.err, "mk52-prog: none.lst: No such file or directory\n");
    write_text("ok.lst", "С/П\n");
    // The listing is good, so only the output can fail. The missing directories are not created,
    // and the status differs from that of an unreadable input.
    const CommandResult unwritable = run_prog({"build", "ok.lst", "-o", "no/such/dir/X.MKC"});
    EXPECT_EQ(unwritable.status, EXIT_CANNOT_CREATE);
    EXPECT_EQ(unwritable.err, "mk52-prog: no/such/dir/X.MKC: no such directory\n");
}

// One run with --json. The status follows the way the run ended: 0 for a stop or the end of
// program memory, 1 for an error, 2 for the step limit.
struct RunExpectation {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    int status;
    // The exact line expected, without its newline, which the loop below adds.
    const char* json;
};

// How the counts arise: the loop runs Cx, ten rounds of three instructions and С/П, 1 + 30 + 1 =
// 32 steps, for 10 + 9 + ... + 1 = 55. The calls run 3, then twice the four steps from 008 (call,
// 2, multiply, return), then С/П: 10 steps and 3 * 2 * 2 = 12. A target byte is not counted as a
// step. After a stop pc is one past С/П; after an error it stays on the failing step, which is
// counted.
TEST_F(ProgCommand, RunEndsAndTheirJson) {
    // In the indirect case R7 sends the run to step 4, the store lowers R5 from 9 to 8 and puts X
    // in R8, and the jump through R0 lands on step 2 and leaves R0 at 1. In the stack case 0.1 +
    // 1e10 squared five times passes the range of a double: that gives INF and a normal stop, not
    // an error. From step 2 the digit 1 is followed by 252 zero digits in steps 3 to 254, hence
    // 1e+252 after 253 steps.
    const RunExpectation cases[] = {
        {"a loop",
         program_file_bytes({0x0D, 0x60, 0x10, 0x5D, 0x01, 0x50}),
         {"--reg", "0=10"},
         0,
         R"({"x":55,"y":0,"z":0,"t":0,"x1":1,"regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"55","pc":6,"end":"stop","error":null,"steps":32})"},
        {"calls and returns",
         program_file_bytes({0x03, 0x53, 0x08, 0x53, 0x08, 0x50, 0x00, 0x00, 0x02, 0x12, 0x52}),
         {},
         0,
         R"({"x":12,"y":0,"z":0,"t":0,"x1":2,"regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"12","pc":6,"end":"stop","error":null,"steps":10})"},
        {"indirect jumps and a store",
         program_file_bytes({0x87, 0x01, 0x50, 0x00, 0x09, 0xB5, 0x80}),
         {"--reg=7=4", "--reg", "0=2", "--reg", "5=9"},
         0,
         R"({"x":9,"y":0,"z":0,"t":0,"x1":0,"regs":[1,0,0,0,0,8,0,4,9,0,0,0,0,0,0,0],)"
         R"("display":"9","pc":3,"end":"stop","error":null,"steps":5})"},
        {"an error",
         program_file_bytes({0x01, 0x0B, 0x21, 0x50}),
         {},
         1,
         R"({"x":-1,"y":0,"z":0,"t":0,"x1":0,"regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"-1","pc":2,"end":"error","error":11,"steps":3})"},
        {"the step limit",
         program_file_bytes({0x51, 0x00}),
         {"--steps", "1000"},
         2,
         R"({"x":0,"y":0,"z":0,"t":0,"x1":0,"regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"0","pc":0,"end":"limit","error":null,"steps":1000})"},
        {"a loop on itself stopped inside",
         program_file_bytes({0x5D, 0x00, 0x50}),
         {"--reg", "0=1e9", "--steps=1000000"},
         2,
         R"({"x":0,"y":0,"z":0,"t":0,"x1":0,"regs":[9.99e+08,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"0","pc":0,"end":"limit","error":null,"steps":1000000})"},
        {"the stack, exact numbers and overflow",
         program_file_bytes({0x10, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x50}),
         {"--x", "0.1", "--y=1e10", "--z", "-3", "--t", "+4e10"},
         0,
         R"({"x":"INF","y":-3,"z":4e+10,"t":4e+10,"x1":0.1,)"
         R"("regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"INF","pc":11,"end":"stop","error":null,"steps":11})"},
        {"from a step, with the end of program memory",
         program_file_bytes({0x50, 0x50, 0x01}),
         {"--from", "2"},
         0,
         R"({"x":1e+252,"y":0,"z":0,"t":0,"x1":0,"regs":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
         R"("display":"1E+252","pc":255,"end":"end","error":null,"steps":253})"},
    };
    for (const RunExpectation& c : cases) {
        SCOPED_TRACE(c.name);
        write_text("P.MKC", c.file);
        std::vector<std::string> args = {"run", "P.MKC", "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CommandResult r = run_prog(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, std::string(c.json) + "\n");
        // Standard error stays empty even for the error and the limit: the JSON line and the
        // status tell them.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(ProgCommand, RunPrintsTheStateAsTheDisplayShowsIt) {
    write_text("P.MKC", program_file_bytes({0x01, 0x0B, 0x21, 0x50}));
    // Register letters are taken in either case. The two values check the display's form: nine
    // significant digits for the large one, and an exponent of three digits for both.
    CommandResult r = run_prog({"run", "P.MKC", "--reg", "e=123456789012", "--reg", "A=0.00001"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "X       -1\n"
                     "Y       0\n"
                     "Z       0\n"
                     "T       0\n"
                     "X1      0\n"
                     "R0      0\nR1      0\nR2      0\nR3      0\nR4      0\nR5      0\n"
                     "R6      0\nR7      0\nR8      0\nR9      0\nRa      1E-005\nRb      0\n"
                     "Rc      0\nRd      0\nRe      1.23456789E+011\nRf      0\n"
                     "display -1\n"
                     "pc      002\n"
                     "end     error 11 (square root of a negative number) at 002\n"
                     "steps   3\n");
    // The Шес position: the low 32 bits of X truncated.
    r = run_prog({"run", "P.MKC", "--hex"});
    EXPECT_NE(r.out.find("display FFFFFFFF\n"), std::string::npos) << r.out;
    write_text("P.MKC", program_file_bytes({0x50}));
    r = run_prog({"run", "P.MKC", "--ascii"});
    // After a stop pc is already 001, but the end line names step 000, where С/П stands. For the
    // error above both are 002.
    EXPECT_NE(r.out.find("pc      001\nend     stop: C/P at 000\nsteps   1\n"), std::string::npos);
    write_text("P.MKC", program_file_bytes({0x51, 0x00}));
    r = run_prog({"run", "P.MKC", "--steps", "7"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("pc      000\nend     limit: 7 steps\nsteps   7\n"), std::string::npos);
}

TEST_F(ProgCommand, TraceTellsEveryStepOnStandardError) {
    write_text("P.MKC", program_file_bytes({0x0D, 0x60, 0x10, 0x5D, 0x01, 0x50}));
    // The trace goes to standard error so that standard output holds nothing but the JSON. A line
    // shows the state after its step, and a loop counter only where the step changed it. R0 = 2
    // gives two rounds: 1 + 2 * 3 + 1 = 8 lines, the same as "steps". The second F L0 brings R0 to
    // 0 and goes on to 005 instead of jumping.
    const CommandResult r = run_prog({"run", "P.MKC", "--trace", "--json", "--reg", "0=2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "000  0D  Cx            X 0  Y 0  Z 0  T 0  depth 0\n"
                     "001  60  П→x 0         X 2  Y 0  Z 0  T 0  depth 0\n"
                     "002  10  +             X 2  Y 0  Z 0  T 0  depth 0\n"
                     "003  5D  F L0 001      X 2  Y 0  Z 0  T 0  R0=1  depth 0\n"
                     "001  60  П→x 0         X 1  Y 2  Z 0  T 0  depth 0\n"
                     "002  10  +             X 3  Y 0  Z 0  T 0  depth 0\n"
                     "003  5D  F L0 001      X 3  Y 0  Z 0  T 0  R0=0  depth 0\n"
                     "005  50  С/П           X 3  Y 0  Z 0  T 0  depth 0\n");
    EXPECT_NE(r.out.find("\"steps\":8}"), std::string::npos);
}

TEST_F(ProgCommand, AngleModeAndTheMemoryImage) {
    // 90 sin in degrees is 1; in radians it is not.
    write_text("P.MKC", program_file_bytes({0x09, 0x00, 0x1C, 0x50}));
    // The comma after the 1 matters: without it a value such as 1.5 would match too.
    EXPECT_NE(run_prog({"run", "P.MKC", "--json", "--angle", "g"}).out.find("{\"x\":1,"),
              std::string::npos);
    EXPECT_NE(run_prog({"run", "P.MKC", "--json", "--angle=r"}).out.find("{\"x\":0.89399"),
              std::string::npos);

    // 10000002 А↑ ↑↓ reads two bytes of bank 2 into steps 20 and 21 (Rf);
    // БП 20 then runs them: 7 С/П.
    std::string image(PPZU_FILE_SIZE, '\0');
    // Bank 2 begins one bank size into the image, so these bytes are its first two. The "MK52L"
    // mark follows the data of both banks.
    image.replace(PPZU_BANK_SIZE, 2, "\x07\x50");
    image.replace(PPZU_DATA_SIZE, 5, "MK52L");
    write_text("IMAGE.MKL", image);
    write_text("P.MKC", program_file_bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x2B,
                                            0x2C, 0x51, 0x14}));
    // The digits fill steps 0 to 7, А↑ is step 8 and ↑↓ step 9, where pc stays when the read
    // fails. The last byte, 0x14, is the target 20 in binary, matching Rf. The loaded С/П stands
    // at 21, so a good run ends with pc 22.
    const std::vector<std::string> read = {"run",         "P.MKC", "--json", "--reg", "f=20",
                                           "--ppzu-mode", "read",  "--bank", "2"};
    std::vector<std::string> with_image = read;
    with_image.insert(with_image.end(), {"--ppzu", "IMAGE.MKL"});
    const CommandResult r = run_prog(with_image);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"x\":7,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"pc\":22,"), std::string::npos) << r.out;
    EXPECT_EQ(file_text("IMAGE.MKL"), image); // read, not changed
    // Without an image ↑↓ fails, as without the calculator's memory file.
    const CommandResult none = run_prog(read);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("\"pc\":9,\"end\":\"error\",\"error\":100,"), std::string::npos);
    // Not an image: refused before the run.
    write_text("BAD.MKL", "MK52L");
    // The image name is the last argument, so replacing it changes nothing else. The file holds
    // the mark alone, which is not enough to pass as an image.
    with_image.back() = "BAD.MKL";
    const CommandResult bad = run_prog(with_image);
    EXPECT_EQ(bad.status, EXIT_NO_INPUT);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("BAD.MKL: not a ППЗУ image"), std::string::npos);
}

TEST_F(ProgCommand, WrongUsageSaysWhatAndTheUsage) {
    write_text("P.MKC", program_file_bytes({0x50}));
    write_text("p.lst", "С/П\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Both input files exist, so no case can fail for want of a file. --help is a request only
    // when it stands alone, as the next test has it; followed by a word it is an unknown command.
    // A number too large for a double gets its own message, apart from text that is no number, and
    // -1 steps is refused, not wrapped to a huge count.
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"--help", "list"}, "unknown command --help"},
        {{"list"}, "list: no program file given"},
        {{"list", "P.MKC", "P.MKC"}, "list: one program file only"},
        {{"list", "--bogus", "P.MKC"}, "list: unknown option --bogus"},
        {{"list", "--all=yes", "P.MKC"}, "--all takes no value"},
        {{"build", "p.lst"}, "build: no program file given (-o FILE.MKC)"},
        {{"build", "-o", "X.MKC"}, "build: no listing given"},
        {{"build", "p.lst", "-o"}, "-o needs a value"},
        {{"run", "P.MKC", "--x"}, "--x needs a value"},
        {{"run", "P.MKC", "--x", "abc"}, "--x: abc is not a number"},
        {{"run", "P.MKC", "--y", "1e999"},
         "--y: 1e999 is out of range (at most about 1.8e308 in magnitude)"},
        {{"run", "P.MKC", "--z", "nan"}, "--z: nan is not a number"},
        {{"run", "P.MKC", "--reg", "g=1"}, "--reg: g=1 is not R=VALUE with R 0-9 or a-f"},
        {{"run", "P.MKC", "--reg", "1"}, "--reg: 1 is not R=VALUE with R 0-9 or a-f"},
        {{"run", "P.MKC", "--from", "256"}, "--from: 256 is not a whole number from 0 to 255"},
        {{"run", "P.MKC", "--steps", "-1"},
         "--steps: -1 is not a whole number from 0 to 18446744073709551615"},
        {{"run", "P.MKC", "--angle", "deg"}, "--angle: deg is not one of its choices"},
        {{"run", "P.MKC", "--bank", "3"}, "--bank: 3 is not one of its choices"},
        {{"run", "P.MKC", "--json=1"}, "--json takes no value"},
        {{"run"}, "run: no program file given (or --state FILE)"},
    };
    for (const Case& c : cases) {
        const CommandResult r = run_prog(c.args);
        EXPECT_EQ(r.status, EXIT_USAGE) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        // Only the first line is compared here; the usage text must follow it.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("mk52-prog: ") + c.message);
        EXPECT_NE(r.err.find("\nusage: mk52-prog list"), std::string::npos) << c.message;
    }
    // Two of the cases name X.MKC or an option for it; wrong usage must be found before an output
    // file is made.
    EXPECT_FALSE(std::filesystem::exists("X.MKC"));
}

TEST_F(ProgCommand, HelpAndVersion) {
    const CommandResult help = run_prog({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, while the same usage text
    // after a mistake goes to standard error.
    EXPECT_EQ(help.out.rfind("usage: mk52-prog list", 0), 0u);
    EXPECT_NE(help.out.find("--ppzu FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const CommandResult version = run_prog({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("mk52-prog ") + MK52_VERSION + "\n");
}

// "--" ends the options, so a file may be named like one; a value may start
// with a minus.
TEST_F(ProgCommand, OptionsEndAndNegativeValues) {
    // The first step, 0E, copies X into Y, so the sum is -2.5 + -2.5 = -5. Without it Y would be 0
    // and X would stay -2.5.
    write_text("-x.MKC", program_file_bytes({0x0E, 0x10, 0x50}));
    const CommandResult r = run_prog({"run", "--json", "--x", "-2.5", "--", "-x.MKC"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"x\":-5,", 0), 0u) << r.out;
}

} // namespace
} // namespace mk52::test
