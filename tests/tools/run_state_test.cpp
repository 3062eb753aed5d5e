// Runs that go on: a saved state continues exactly where the run stopped,
// numbers typed at each С/П stop, and the state file's own checks.
#include "engine/instruction_names.h"
#include "engine/random.h"
#include "tools/batch_run.h"
#include "tools/saved_state.h"
#include "tools_test_support.h"

#include <cstring>
#include <random>

namespace mk52::test {
namespace {

::testing::AssertionResult same_state(const CalcState& a, const CalcState& b) {
    const auto bits = [](const void* p, const void* q, std::size_t n) {
        return std::memcmp(p, q, n) == 0;
    };
    if (!bits(a.program, b.program, sizeof a.program))
        return ::testing::AssertionFailure() << "program";
    if (!bits(a.regs, b.regs, sizeof a.regs)) return ::testing::AssertionFailure() << "registers";
    const double sa[] = {a.x, a.y, a.z, a.t, a.x1, a.ppzu_addr};
    const double sb[] = {b.x, b.y, b.z, b.t, b.x1, b.ppzu_addr};
    if (!bits(sa, sb, sizeof sa)) return ::testing::AssertionFailure() << "stack or X1";
    if (a.pc != b.pc || a.ret_depth != b.ret_depth || a.entry_pos != b.entry_pos ||
        a.angle_mode != b.angle_mode || a.ppzu_mode != b.ppzu_mode ||
        !bits(a.ret_stack, b.ret_stack, sizeof a.ret_stack))
        return ::testing::AssertionFailure()
               << "pc " << a.pc << "/" << b.pc << ", depth, entry or switches";
    return ::testing::AssertionSuccess();
}

// A program that does something: digits and the point often, jumps to
// addresses inside it, calls, indirect codes, СЧ, stops.
void random_program(std::mt19937& random, CalcState& s) {
    const int used = 8 + static_cast<int>(random() % 40);
    for (int i = 0; i < used; ++i) {
        const unsigned kind = random() % 10;
        uint8_t code = static_cast<uint8_t>(random());
        if (kind < 3) code = static_cast<uint8_t>(random() % 11);
        if (kind == 3) code = static_cast<uint8_t>(0x50 + random() % 15); // control, loops
        if (kind == 4) code = 0x3B;
        s.program[i] = code;
        if (code_takes_address(code) && i + 1 < used)
            s.program[++i] = static_cast<uint8_t>(random() % used);
    }
    for (int r = 0; r < REGISTER_COUNT; ++r)
        s.regs[r] = static_cast<double>(random() % 40) / 4.0 - 2.0;
    s.angle_mode = static_cast<int16_t>(random() % 3);
}

// Runs up to budget steps, going on after each С/П as pressing С/П again
// would; in pieces of at most piece steps, the state saved and read back
// between them (the random numbers too) when through_file.
CalcState drive(CalcState s, uint64_t budget, uint64_t piece, bool through_file) {
    random_set_seed(1);
    while (budget > 0) {
        const RunOutcome run = batch_continue(s, std::min(budget, piece));
        budget -= run.steps;
        s = run.state;
        if (through_file) {
            SavedState saved{s, 0, random_seed(), ""};
            const std::string text = saved_state_json(saved);
            random_set_seed(12345); // what the file holds is what goes on
            SavedState back;
            std::string error;
            EXPECT_TRUE(read_saved_state(text, back, error)) << error;
            s = back.calc;
            random_set_seed(back.random);
        }
        if (run.end == BatchEnd::Error || run.end == BatchEnd::End || run.steps == 0) break;
    }
    return s;
}

TEST(SavedState, RunsInPiecesEndWhereOneRunEnds) {
    std::mt19937 random(1500);
    for (int n = 0; n < 1500; ++n) {
        CalcState start;
        calc_clear(start);
        random_program(random, start);
        const uint64_t budget = 20 + random() % 200, piece = 1 + random() % 30;
        const CalcState whole = drive(start, budget, budget, false);
        const CalcState pieces = drive(start, budget, piece, true);
        ASSERT_TRUE(same_state(whole, pieces)) << "program " << n;
    }
}

TEST(SavedState, WhatIsRefused) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {"{\"x\": 1,}", "line 1: expected a key in quotes"},
        {"{\"xx\": 1}", "unknown key \"xx\""},
        {"{\"x\": \"1\"}", "\"x\": not a number"},
        {"{\"pc\": 1.5}", "\"pc\": not a whole number from 0 to 65535"},
        {"{\"depth\": 11}", "\"depth\": not a whole number from 0 to 10"},
        {"{\"regs\": [1, 2]}", "\"regs\": not 16 numbers"},
        {"{\"angle\": \"deg\"}", "\"angle\": not one of \"r\", \"grd\", \"g\""},
        {"{\"program\": \"5G\"}", "\"program\": not up to 512 hexadecimal digits"},
        {"{\"bank\": 3}", "\"bank\": not 1 or 2"},
        {"{\"end\": \"done\"}", "\"end\": not \"stop\", \"end\", \"error\", \"limit\" or null"},
        {"{\n\"x\": 01}", "line 2: not a value"},
    };
    for (const Case& c : cases) {
        SavedState s;
        std::string error;
        EXPECT_FALSE(read_saved_state(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Missing keys are those of a calculator switched on.
    SavedState s;
    std::string error;
    ASSERT_TRUE(read_saved_state("{\"x\": \"-INF\", \"program\": \"50\", \"bank\": 2}", s, error));
    EXPECT_EQ(s.calc.program[0], 0x50);
    EXPECT_TRUE(std::isinf(s.calc.x) && s.calc.x < 0);
    EXPECT_EQ(s.calc.entry_pos, ENTRY_DONE);
    EXPECT_EQ(s.bank, 2);
    EXPECT_EQ(s.random, 1u);
}

using RunState = InTempDirectory;

// 000 1, ПП 010, 003 2, С/П; 010 С/П, В/О: the stop inside the subroutine,
// continued from its state, returns to 003.
TEST_F(RunState, TheReturnStackSurvivesTheFile) {
    write_text("sub.lst", "1\nПП 10\n2\nС/П\n; 005..009: 00\n010 С/П\nВ/О\n");
    const CommandResult first = run_prog({"run", "sub.lst", "--save-state", "s.json"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("end     stop: С/П at 010\n"), std::string::npos) << first.out;
    EXPECT_NE(file_text("s.json").find("\"depth\": 1,"), std::string::npos);
    const CommandResult again = run_prog({"run", "--state", "s.json", "--save-state", "s.json"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("X       2\nY       1\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("end     stop: С/П at 004\n"), std::string::npos) << again.out;
    // A state that cannot be read stops the command before the run.
    write_text("bad.json", "{\"pc\": -1}");
    const CommandResult bad = run_prog({"run", "--state", "bad.json"});
    EXPECT_EQ(bad.status, EXIT_NO_INPUT);
    EXPECT_EQ(bad.err, "mk52-prog: bad.json: not a saved state: \"pc\": not a whole number from 0 "
                       "to 65535\n");
}

// С/П + БП 00: each number typed is added to the sum; the number typed
// lifts the stack as the keyboard's digits do.
TEST_F(RunState, InputsAreTypedAtEveryStop) {
    write_text("add.lst", "00 С/П\n01 +\n02 БП\n03 00\n");
    const CommandResult r = run_prog(
        {"run", "add.lst", "--x", "1", "--input", "5", "--input", "-0.5", "--input", "10"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "display 1  stop: С/П at 000  steps 1\n"
                     "input 5\n"
                     "display 6  stop: С/П at 000  steps 3\n"
                     "input -0.5\n"
                     "display 5.5  stop: С/П at 000  steps 3\n"
                     "input 10\n"
                     "display 15.5  stop: С/П at 000  steps 3\n");
    const CommandResult json =
        run_prog({"run", "add.lst", "--json", "--input", "2", "--input", "3"});
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 3);
    EXPECT_NE(json.out.find("{\"x\":5,\"y\":0,"), std::string::npos) << json.out;
    // A state saved at a stop takes the first number there, as the stop
    // itself would have; without inputs С/П is pressed at once.
    EXPECT_EQ(run_prog({"run", "add.lst", "--input", "4", "--save-state", "s.json"}).status, 0);
    EXPECT_NE(file_text("s.json").find("\"end\": \"stop\"\n"), std::string::npos);
    EXPECT_EQ(run_prog({"run", "--state", "s.json", "--input", "3"}).out,
              "input 3\ndisplay 7  stop: С/П at 000  steps 3\n");
    EXPECT_NE(run_prog({"run", "--state", "s.json"}).out.find("display 4\npc      001\n"),
              std::string::npos);
    // A run that ends otherwise leaves the rest untyped, and says so.
    write_text("one.lst", "С/П\n1\n/-/\nF √\n");
    const CommandResult stop = run_prog({"run", "one.lst", "--input", "4", "--input", "5"});
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.out.find("error 11 (square root of a negative number) at 003"),
              std::string::npos)
        << stop.out;
    EXPECT_EQ(stop.err, "mk52-prog: 1 input(s) not typed: the run ended (error 11 (square root of "
                        "a negative number) at 003)\n");
    EXPECT_EQ(run_prog({"run", "one.lst", "--input", "1e5"}).status, EXIT_USAGE);
}

// К x→П 4 stores through R4; the trace names the register it went through
// and the one it wrote.
TEST_F(RunState, TraceOfAnIndirectStore) {
    write_text("ind.lst", "7\nК x→П 4\nС/П\n");
    const CommandResult r = run_prog({"run", "ind.lst", "--trace", "--reg", "4=9"});
    EXPECT_EQ(r.status, 0);
    const std::string line = r.err.substr(r.err.find("001  B4"));
    EXPECT_EQ(line.substr(0, line.find('\n')),
              "001  B4  К x→П 4       X 7  Y 0  Z 0  T 0  R8=7  via R4=8  depth 0")
        << r.err;
}

} // namespace
} // namespace mk52::test
