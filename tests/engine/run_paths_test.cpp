// The run loops against single steps: random programs, the benchmark
// programs, program memory changed by ↑↓ during a run and by a write
// between runs. Every way of running must end in the same state, bit for bit.
#include "bench/bench_programs.h"
#include "engine/calc_run.h"
#include "engine/calc_step.h"
#include "engine/compiled_run.h"
#include "engine/ppzu.h"
#include "engine_test_support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace mk52 {
namespace {

namespace fs = std::filesystem;
using test::fresh;
using test::load;

// Bit for bit, except that one NaN stands for any: no code and no display
// tells NaNs apart, and the compiler may swap the operands of + and ×, which
// decides whose NaN a result carries.
bool same_bits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return test::bits_of(a) == test::bits_of(b);
}

// Whole state, every byte that means something (the return stack in full).
::testing::AssertionResult same_state(const CalcState& a, const CalcState& b) {
    if (a.pc != b.pc) return ::testing::AssertionFailure() << "pc " << a.pc << " vs " << b.pc;
    if (std::memcmp(a.program, b.program, PROGRAM_SIZE) != 0)
        return ::testing::AssertionFailure() << "program memory";
    for (int i = 0; i < REGISTER_COUNT; ++i)
        if (!same_bits(a.regs[i], b.regs[i]))
            return ::testing::AssertionFailure()
                   << "R" << i << " " << a.regs[i] << " vs " << b.regs[i];
    const double* da[] = {&a.x, &a.y, &a.z, &a.t, &a.x1, &a.ppzu_addr};
    const double* db[] = {&b.x, &b.y, &b.z, &b.t, &b.x1, &b.ppzu_addr};
    for (int i = 0; i < 6; ++i)
        if (!same_bits(*da[i], *db[i]))
            return ::testing::AssertionFailure()
                   << "stack or address register " << i << ": " << *da[i] << " vs " << *db[i];
    if (std::memcmp(a.ret_stack, b.ret_stack, sizeof a.ret_stack) != 0 ||
        a.ret_depth != b.ret_depth)
        return ::testing::AssertionFailure() << "return stack";
    if (a.entry_pos != b.entry_pos)
        return ::testing::AssertionFailure() << "entry " << a.entry_pos << " vs " << b.entry_pos;
    if (a.run_limit != b.run_limit || a.ppzu_mode != b.ppzu_mode || a.angle_mode != b.angle_mode ||
        a.dp_switch != b.dp_switch || a.prog_mode != b.prog_mode)
        return ::testing::AssertionFailure() << "switches or limit";
    return ::testing::AssertionSuccess();
}

struct Ending {
    bool finished;
    StepResult result;
    uint64_t steps = 0; // taken, counted by the reference only
};

// The reference: at most max_steps single steps, as a run would take them.
Ending step_run(CalcState& s, uint64_t max_steps) {
    for (uint64_t n = 0; n < max_steps; ++n) {
        if (s.pc >= s.run_limit) return {true, STEP_OK, n};
        StepResult r = calc_step(s);
        if (r != STEP_OK) return {true, r, n + 1};
    }
    return {s.pc >= s.run_limit, STEP_OK, max_steps};
}

// The same steps as budgeted runs of the given slice sizes in turn, with the
// steps the slices report.
Ending sliced_run(CalcState& s, uint64_t max_steps, const std::vector<uint32_t>& slices) {
    uint64_t used = 0;
    size_t i = 0;
    StepResult r = STEP_OK;
    while (used < max_steps) {
        uint32_t n = slices[i++ % slices.size()];
        if (n > max_steps - used) n = static_cast<uint32_t>(max_steps - used);
        uint32_t done = 0;
        const bool finished = calc_run_budget(s, n, &r, &done);
        used += done;
        if (finished) return {true, r, used};
        EXPECT_EQ(r, STEP_OK);
        EXPECT_EQ(done, n); // an unfinished slice uses its whole budget
    }
    return {s.pc >= s.run_limit, STEP_OK, used};
}

// Codes a run meets: mostly those with a fast form, some without between them
// (the sexagesimal conversions, random numbers, bad codes), jumps near the
// start so that programs loop; now and then a number keyed in full, a chain
// of К x→П, or nested calls.
class ProgramMaker {
  public:
    explicit ProgramMaker(uint32_t seed) : rng_(seed) {}

    uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

    uint8_t code() {
        static const uint8_t COMMON[] = {
            0x00, 0x01, 0x05, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13,
            0x14, 0x20, 0x21, 0x22, 0x23, 0x25, 0x27, 0x2B, 0x31, 0x32, 0x34, 0x35, 0x36,
            0x50, 0x52, 0x54, 0x1C, 0x15, 0x17, 0x3B, 0x37, 0x26, 0x0C, 0x1F, 0xF3, 0x55,
            0x16, 0x18, 0x19, 0x1A, 0x1B, 0x1D, 0x1E, 0x24, 0x38, 0x39, 0x3A, 0x0A, 0x0C,
        };
        switch (below(8)) {
        case 0:
        case 1:
            return COMMON[below(sizeof COMMON)];
        case 2:
            return static_cast<uint8_t>(0x40 + below(16)); // П
        case 3:
            return static_cast<uint8_t>(0x60 + below(16)); // ИП
        case 4: {
            static const uint8_t DIRECT[] = {0x51, 0x53, 0x57, 0x59, 0x5C,
                                             0x5E, 0x5D, 0x5B, 0x58, 0x5A};
            return DIRECT[below(sizeof DIRECT)];
        }
        case 5: {
            static const uint8_t INDIRECT[] = {0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
            return static_cast<uint8_t>(INDIRECT[below(8)] + below(16));
        }
        case 6:
        case 7:
            return static_cast<uint8_t>(0x60 + below(16));
        default:
            // Anything, stops and codes without meaning included, now and then.
            return below(4) == 0 ? static_cast<uint8_t>(below(256)) : 0x0E;
        }
    }

    double value() {
        switch (below(12)) {
        case 10: // the usual operand of the digit logic
            return 8.0 + static_cast<double>(below(100000)) / 100000.0;
        case 11: // within the arcsine's domain, and angles near the poles
            return below(2) ? static_cast<double>(below(2001)) / 1000.0 - 1.0
                            : 90.0 * static_cast<double>(below(9)) - 180.0;
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return below(2) ? std::numeric_limits<double>::infinity()
                            : -std::numeric_limits<double>::infinity();
        case 2:
            return static_cast<double>(rng_()) * (below(2) ? 1e300 : -1e9);
        case 3:
            return -static_cast<double>(below(70000));
        case 4:
            return static_cast<double>(below(1000)) / 8.0 - 20.0;
        case 5:
            return 0.0;
        default:
            return static_cast<double>(below(40));
        }
    }

    CalcState state() {
        CalcState s = fresh();
        for (int p = 0; p < PROGRAM_SIZE; ++p) {
            s.program[p] = code();
            // Most operands point into the first cells, where the code is.
            if (p > 0 && (s.program[p - 1] & 0xF0) == 0x50 && below(4) != 0)
                s.program[p] = static_cast<uint8_t>(below(40));
        }
        for (uint32_t n = below(4); n > 0; --n)
            put_snippet(s);
        for (double& r : s.regs)
            r = value();
        s.x = value();
        s.y = value();
        s.z = value();
        s.t = value();
        s.x1 = value();
        s.ret_depth = static_cast<int16_t>(below(RETURN_STACK_DEPTH + 1));
        for (uint16_t& e : s.ret_stack)
            e = static_cast<uint16_t>(below(8) == 0 ? rng_() : below(60));
        static const int16_t ENTRIES[] = {0, ENTRY_DONE, ENTRY_DONE, 3, 97, 98};
        s.entry_pos = ENTRIES[below(6)];
        static const uint16_t LIMITS[] = {
            RUN_LIMIT_FULL, RUN_LIMIT_FULL, RUN_LIMIT_FULL, 40, 256, 300, 0};
        s.run_limit = LIMITS[below(7)];
        s.pc = static_cast<uint16_t>(below(16) == 0 ? 250 + below(20) : below(40));
        s.angle_mode = static_cast<int16_t>(below(3));
        return s;
    }

    std::vector<uint32_t> slices() {
        std::vector<uint32_t> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(below(3) == 0 ? 1 + below(3) : 1 + below(200));
        return v;
    }

  private:
    // A number keyed in full (digits, the point, up to 30 fraction digits,
    // ВП and its digits), a chain of К x→П on one register, or calls nested
    // down to a full return stack, somewhere in the first cells.
    void put_snippet(CalcState& s) {
        std::vector<uint8_t> codes;
        switch (below(3)) {
        case 0:
            codes.push_back(static_cast<uint8_t>(below(10)));
            codes.push_back(0x0A);
            for (uint32_t n = below(31); n > 0; --n)
                codes.push_back(static_cast<uint8_t>(below(10)));
            codes.push_back(0x0C);
            for (uint32_t n = below(4); n > 0; --n)
                codes.push_back(static_cast<uint8_t>(below(10)));
            break;
        case 1: {
            const uint8_t r = static_cast<uint8_t>(below(16));
            for (uint32_t n = 1 + below(6); n > 0; --n)
                codes.push_back(static_cast<uint8_t>((below(2) ? 0xB0 : 0xD0) + r));
            break;
        }
        default: {
            // Each call goes to the next one, so a run nests them all.
            const uint32_t at = below(30);
            for (uint32_t n = 1 + below(12); n > 0; --n) {
                if (below(3) == 0) {
                    codes.push_back(static_cast<uint8_t>(0xA0 + below(16))); // К ПП
                } else {
                    codes.push_back(0x53);
                    codes.push_back(static_cast<uint8_t>(at + codes.size() + 1));
                }
            }
            codes.push_back(0x52);
            codes.push_back(0x52);
            for (size_t i = 0; i < codes.size() && at + i < PROGRAM_SIZE; ++i)
                s.program[at + i] = codes[i];
            return;
        }
        }
        const uint32_t at = below(40);
        for (size_t i = 0; i < codes.size() && at + i < PROGRAM_SIZE; ++i)
            s.program[at + i] = codes[i];
    }

    std::mt19937 rng_;
};

class RunPathsTest : public test::EngineTest {};

// A number from the environment, or the given one.
uint32_t from_environment(const char* name, uint32_t otherwise) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10))
                                      : otherwise;
}

TEST_F(RunPathsTest, RandomProgramsEndAlikeEveryWay) {
    // MK52_RANDOM_PROGRAMS and MK52_RANDOM_SEED make a longer search.
    constexpr uint64_t MAX_STEPS = 5000;
    const int programs = static_cast<int>(from_environment("MK52_RANDOM_PROGRAMS", 1500));
    ProgramMaker make(from_environment("MK52_RANDOM_SEED", 20241223));
    int finished_runs = 0;
    uint64_t steps = 0;
    for (int i = 0; i < programs; ++i) {
        const CalcState start = make.state();
        const std::vector<uint32_t> slices = make.slices();

        random_reset();
        host_.out.clear();
        CalcState a = start;
        const Ending ea = step_run(a, MAX_STEPS);
        const std::string out_a = host_.out;
        steps += ea.steps;

        random_reset();
        host_.out.clear();
        CalcState b = start;
        const Ending eb = sliced_run(b, MAX_STEPS, slices);
        ASSERT_EQ(eb.finished, ea.finished) << "program " << i;
        ASSERT_EQ(eb.result, ea.result) << "program " << i;
        ASSERT_EQ(eb.steps, ea.steps) << "program " << i;
        ASSERT_TRUE(same_state(b, a)) << "program " << i;
        ASSERT_EQ(host_.out, out_a) << "program " << i;

        if (!ea.finished) continue;
        ++finished_runs;
        random_reset();
        host_.out.clear();
        CalcState c = start;
        ASSERT_EQ(calc_run(c), ea.result) << "program " << i;
        ASSERT_TRUE(same_state(c, a)) << "program " << i;
        ASSERT_EQ(host_.out, out_a) << "program " << i;
    }
    // The mix must give both kinds of run and long ones, or part of the
    // comparison is idle.
    EXPECT_GT(finished_runs, programs / 5);
    EXPECT_GT(programs - finished_runs, programs / 30);
    EXPECT_GT(steps, 200u * static_cast<uint64_t>(programs));
}

TEST_F(RunPathsTest, BenchmarkProgramsEndAlikeEveryWay) {
    for (const BenchProgram& p : BENCH_PROGRAMS) {
        CalcState a, b, c;
        bench_program_load(p, a);
        b = a;
        c = a;
        uint64_t steps = 0;
        while (a.pc < a.run_limit) {
            ++steps;
            if (calc_step(a) != STEP_OK) break;
        }
        EXPECT_EQ(steps, static_cast<uint64_t>(p.steps)) << p.name;
        EXPECT_EQ(calc_run(b), STEP_STOP) << p.name;
        EXPECT_TRUE(same_state(b, a)) << p.name;
        StepResult r = STEP_OK;
        while (!calc_run_budget(c, 4096, &r)) {
        }
        EXPECT_EQ(r, STEP_STOP) << p.name;
        EXPECT_TRUE(same_state(c, a)) << p.name;
    }
}

TEST_F(RunPathsTest, ProgramWrittenBetweenSlicesIsRunAsWritten) {
    // A loop adding R1 to X; between two slices the panel-side code changes
    // the addition into a multiplication and the run must follow.
    CalcState s = fresh();
    load(s, {0x61, 0x10, 0x5D, 0x00, 0x50}); // ИП1 + L0 -> 00 С/П
    s.regs[0] = 50;
    s.regs[1] = 1.5;
    s.run_limit = RUN_LIMIT_FULL;
    CalcState ref = s;
    StepResult r = STEP_OK;
    ASSERT_FALSE(calc_run_budget(s, 31, &r));
    ASSERT_FALSE(step_run(ref, 31).finished);
    s.program[1] = 0x12;
    ref.program[1] = 0x12;
    ASSERT_TRUE(calc_run_budget(s, 10000, &r));
    EXPECT_EQ(r, STEP_STOP);
    EXPECT_EQ(step_run(ref, 10000).result, STEP_STOP);
    EXPECT_TRUE(same_state(s, ref));

    // Two states with different programs in turn: each runs its own.
    CalcState p = fresh(), q = fresh();
    load(p, {0x01, 0x50});
    load(q, {0x02, 0x50});
    p.run_limit = q.run_limit = RUN_LIMIT_FULL;
    for (int i = 0; i < 3; ++i) {
        p.pc = q.pc = 0;
        p.entry_pos = q.entry_pos = ENTRY_DONE;
        EXPECT_EQ(calc_run(p), STEP_STOP);
        EXPECT_EQ(calc_run(q), STEP_STOP);
        EXPECT_EQ(p.x, 1.0);
        EXPECT_EQ(q.x, 2.0);
    }
    // The same program under another run limit.
    p.pc = 0;
    p.run_limit = 1;
    EXPECT_EQ(calc_run(p), STEP_OK);
    EXPECT_EQ(p.pc, 1);
}

TEST_F(RunPathsTest, RunsThatLeaveTheReachedAddressesEndAlike) {
    // The page compiles the addresses a run reaches from its start and
    // compiles again with each address it is found at outside them; past a
    // number of those, every address. Here К БП 4 goes to R4 and counts it
    // up: 10, 11, 12 ... each a new address (the even ones БП 00, the odd
    // ones the operand 00, a digit, then the next БП), until 50, a С/П. A
    // run started at 60 (a call to 70 and its return), from a return entry
    // the state already had, and one after the С/П at 50 go outside too.
    CalcState start = fresh();
    start.program[0] = 0x84;
    for (uint32_t a = 10; a < 50; a += 2)
        start.program[a] = 0x51; // БП 00
    start.program[50] = 0x50;
    start.program[51] = 0x62; // ИП2
    start.program[52] = 0x52; // В/О
    load(start, {0x53, 70, 0x50}, 60);
    load(start, {0x01, 0x10, 0x52}, 70);
    start.regs[4] = 10;
    start.regs[2] = 4.5;
    start.run_limit = RUN_LIMIT_FULL;

    struct Case {
        uint16_t pc;
        int16_t depth;
    };
    const uint32_t loads = compiled_program_loads();
    for (const Case c : {Case{0, 0}, Case{60, 0}, Case{51, 1}, Case{60, 1}}) {
        CalcState a = start;
        a.pc = c.pc;
        a.ret_depth = c.depth;
        a.ret_stack[0] = 61; // back to 63: С/П
        CalcState b = a;
        const Ending ea = step_run(a, 100000);
        ASSERT_TRUE(ea.finished) << c.pc;
        EXPECT_EQ(calc_run(b), ea.result) << c.pc;
        EXPECT_TRUE(same_state(b, a)) << c.pc;
    }
#ifdef __EMSCRIPTEN__
    // Compiled again at each new address, then in full.
    EXPECT_GT(compiled_program_loads(), loads + 16);
#else
    EXPECT_EQ(compiled_program_loads(), loads);
#endif
}

class RunPpzuTest : public test::EngineTest {
  protected:
    fs::path dir_;
    void SetUp() override {
        EngineTest::SetUp();
        ppzu_reset();
        std::string tmpl = (fs::temp_directory_path() / "mk52-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // Bank 1 address 0: ИП1 ИП1 + К НОП, then a loop back to 0.
        std::vector<uint8_t> image(PPZU_FILE_SIZE, 0x50);
        const uint8_t codes[] = {0x61, 0x61, 0x10, 0x54, 0x5D, 0x00};
        std::memcpy(image.data(), codes, sizeof codes);
        std::memcpy(image.data() + PPZU_DATA_SIZE, PPZU_TRAILER, 5);
        std::ofstream((dir_ / PPZU_FILE_NAME), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), PPZU_FILE_SIZE);
        ASSERT_TRUE(ppzu_open((dir_ / PPZU_FILE_NAME).c_str()));
    }
    void TearDown() override {
        ppzu_reset();
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
};

TEST_F(RunPpzuTest, ReadIntoProgramMemoryDuringARunIsRunAsRead) {
    // ↑↓ reads six bytes into cells 1..6, over the С/П that followed it and
    // over a loop that would otherwise run; the run goes on with what it read,
    // including the cells about to run in the same slice.
    CalcState start = fresh();
    load(start, {0x2C, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
    start.ppzu_mode = PPZU_MODE_READ;
    start.ppzu_addr = 10000006;
    start.regs[15] = 1;
    start.regs[1] = 2.5;
    start.regs[0] = 4;
    start.run_limit = RUN_LIMIT_FULL;

    CalcState a = start;
    const Ending ea = step_run(a, 1000);
    ASSERT_TRUE(ea.finished);
    EXPECT_EQ(ea.result, STEP_STOP);
    EXPECT_EQ(a.program[3], 0x10);
    EXPECT_EQ(a.pc, 8); // the loop ran out and the С/П after it stopped the run

    for (uint32_t slice : {1u, 2u, 5u, 4096u}) {
        CalcState b = start;
        StepResult r = STEP_OK;
        while (!calc_run_budget(b, slice, &r)) {
        }
        EXPECT_EQ(r, ea.result) << slice;
        EXPECT_TRUE(same_state(b, a)) << slice;
    }
    CalcState c = start;
    EXPECT_EQ(calc_run(c), ea.result);
    EXPECT_TRUE(same_state(c, a));
}

TEST_F(RunPathsTest, IndirectTargetsOfEveryRange) {
    // К БП 9 from R9: the address is the integer part modulo 65536, NaN and
    // the infinities 65535; beyond 2^31 and below -2^31 included.
    const double INF = std::numeric_limits<double>::infinity();
    const struct {
        double r9;
        uint16_t pc;
    } cases[] = {
        {2.9, 2},
        {-1.0, 65535},
        {-0.5, 0},
        {65536.0 + 7.2, 7},
        {-65536.0 * 3 - 2.0, 65534},
        {2147483647.0, 65535},
        {2147483648.0, 0},
        {-2147483648.0, 0},
        {-2147483649.0, 65535},
        {4294967296.0 * 1000 + 300.0, 300},
        {1e300, 0},
        {std::numeric_limits<double>::quiet_NaN(), 65535},
        {INF, 65535},
        {-INF, 65535},
    };
    for (const auto& c : cases) {
        CalcState s = fresh();
        s.program[0] = 0x89;
        s.regs[9] = c.r9;
        s.run_limit = 0xFFFF;
        CalcState stepped = s;
        EXPECT_EQ(calc_step(stepped), STEP_OK);
        EXPECT_EQ(stepped.pc, c.pc) << c.r9;
        StepResult r = STEP_BAD_CODE;
        calc_run_budget(s, 1, &r);
        EXPECT_EQ(r, STEP_OK) << c.r9;
        EXPECT_EQ(s.pc, c.pc) << c.r9;
    }
}

} // namespace
} // namespace mk52
