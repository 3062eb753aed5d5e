// The engine on an arbitrary calculator state: any program bytes, registers
// with NaN, infinities and huge values, any pc, a valid return depth, any
// entry position and switch values, the ППЗУ store open or not, now and then
// a ППЗУ read that fits, so that a run changes its own program, and now and
// then shapes that random bytes seldom give laid over program memory (numbers
// keyed in full, chains of К x→П, nested calls, runs of maths and logic codes)
// with register values those codes work on. The state is
// run for a bounded number of steps three ways (single steps, sliced runs
// whose budgets end anywhere, one whole run when it ends within the bound);
// they must agree exactly, and the invariants the rest of the program relies
// on must hold afterwards; the digit logic must match its text route.
#include "engine/calc_run.h"
#include "engine/calc_state.h"
#include "engine/calc_step.h"
#include "engine/digit_logic.h"
#include "engine/ppzu.h"
#include "engine/random.h"
#include "platform/files.h"
#include "platform/host/headless/headless_host.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mk52 {
namespace {

struct Setup {
    HeadlessHost host; // catches the maths handler's lines
    std::string image_path;
    uint8_t image[PPZU_FILE_SIZE];
};

Setup& setup() {
    static Setup* s = [] {
        auto* st = new Setup;
        st->image_path = fuzz_scratch_dir() + "/" + PPZU_FILE_NAME;
        // A recognisable pattern, so reads bring in more than zeros.
        for (int32_t i = 0; i < PPZU_DATA_SIZE; ++i)
            st->image[i] = static_cast<uint8_t>((i * 37 + i / 256) & 0xFF);
        std::memcpy(st->image + PPZU_DATA_SIZE, PPZU_TRAILER, 5);
        FileHandle h = file_create(st->image_path.c_str(), false);
        if (h == FILE_NONE || file_write(h, st->image, PPZU_FILE_SIZE) != PPZU_FILE_SIZE)
            std::abort();
        file_close(h);
        return st;
    }();
    return *s;
}

int16_t take_switch(FuzzInput& in, int16_t positions) {
    uint8_t b = take_u8(in);
    if (b < 240) return static_cast<int16_t>(b % positions);
    return static_cast<int16_t>(take_u16(in)); // a damaged value
}

void take_state(FuzzInput& in, CalcState& s) {
    calc_clear(s);
    uint8_t pc_kind = take_u8(in);
    s.pc = pc_kind < 200 ? pc_kind : take_u16(in);
    for (double& r : s.regs)
        r = take_double(in);
    s.x = take_double(in);
    s.y = take_double(in);
    s.z = take_double(in);
    s.t = take_double(in);
    s.x1 = take_double(in);
    s.ppzu_mode = take_switch(in, 3);
    s.angle_mode = take_switch(in, 3);
    s.dp_switch = static_cast<DpSwitch>(take_u8(in) & 2);
    s.prog_mode = static_cast<ProgMode>(take_u8(in) & 1);
    // The return depth and the entry position stay within the invariants
    // the engine is promised (0..10; 0, a digit position or ENTRY_DONE);
    // everything else may be anything.
    s.ret_depth = static_cast<int16_t>(take_u8(in) % (RETURN_STACK_DEPTH + 1));
    for (uint16_t& e : s.ret_stack) {
        uint8_t b = take_u8(in);
        e = b < 250 ? b : take_u16(in);
    }
    uint8_t limit_kind = take_u8(in);
    s.run_limit = limit_kind < 128 ? RUN_LIMIT_FULL : limit_kind < 192 ? limit_kind : take_u16(in);
    switch (take_u8(in) % 4) {
    case 0:
        s.entry_pos = 0;
        break;
    case 1:
        s.entry_pos = ENTRY_DONE;
        break;
    case 2:
        s.entry_pos = static_cast<int16_t>(1 + take_u8(in) % 98);
        break;
    default:
        s.entry_pos = static_cast<int16_t>(take_u16(in) & 0x7FFF);
        break;
    }
    s.ppzu_addr = take_double(in);
    take_bytes(in, s.program, PROGRAM_SIZE);
}

// One shape at a place the input chooses.
void put_shape(FuzzInput& in, CalcState& s) {
    uint8_t codes[64];
    int n = 0;
    auto add = [&](int code) {
        if (n < static_cast<int>(sizeof codes)) codes[n++] = static_cast<uint8_t>(code);
    };
    const uint8_t kind = take_u8(in) % 4;
    const uint8_t at = take_u8(in);
    switch (kind) {
    case 0: // digits, the point, fraction digits, ВП and its digits
        add(take_u8(in) % 10);
        add(0x0A);
        for (int k = take_u8(in) % 32; k > 0; --k)
            add(take_u8(in) % 10);
        add(0x0C);
        for (int k = take_u8(in) % 4; k > 0; --k)
            add(take_u8(in) % 10);
        break;
    case 1: { // К x→П and К П→x on one register
        const int r = take_u8(in) % 16;
        for (int k = 1 + take_u8(in) % 6; k > 0; --k)
            add((take_u8(in) & 1 ? 0xB0 : 0xD0) + r);
        break;
    }
    case 2: // calls, each to the next, down to a full return stack and past it
        for (int k = 1 + take_u8(in) % 12; k > 0; --k) {
            if (take_u8(in) % 3 == 0) {
                add(0xA0 + take_u8(in) % 16);
            } else {
                add(0x53);
                add(at + n + 1);
            }
        }
        add(0x52);
        add(0x52);
        break;
    default: { // maths and logic codes between recalls
        static const uint8_t CODES[] = {0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
                                        0x1D, 0x1E, 0x24, 0x37, 0x38, 0x39, 0x3A};
        for (int k = 1 + take_u8(in) % 12; k > 0; --k) {
            const uint8_t b = take_u8(in);
            add(b < 64 ? 0x60 + b % 16 : CODES[b % sizeof CODES]);
        }
        break;
    }
    }
    for (int i = 0; i < n && at + i < PROGRAM_SIZE - 1; ++i)
        s.program[at + i] = codes[i];
}

// A value of the kinds the maths and logic codes meet: 8.dddd, angles near
// the poles, the arcsine's domain, tiny and huge numbers, fractions that
// round at the tenth digit.
double take_working_value(FuzzInput& in) {
    const uint8_t kind = take_u8(in);
    const double u = take_u16(in);
    switch (kind % 6) {
    case 0:
        return 8.0 + u / 65536.0;
    case 1:
        // NOLINTNEXTLINE(bugprone-integer-division): whole steps of 45°
        return 45.0 * (kind / 6) - 2880.0 + (u < 32768 ? 0.0 : u / 65536.0);
    case 2:
        return u / 32768.0 - 1.0;
    case 3:
        return std::ldexp(1.0 + u / 65536.0, static_cast<int>(take_u8(in)) - 128);
    case 4:
        return u / 1e5 + static_cast<double>(take_u32(in)) * 1e-9;
    default:
        return -(u / 100.0);
    }
}

bool same_state(const CalcState& a, const CalcState& b) {
    if (a.pc != b.pc || std::memcmp(a.program, b.program, PROGRAM_SIZE) != 0) return false;
    for (int i = 0; i < REGISTER_COUNT; ++i)
        if (!same_double(a.regs[i], b.regs[i])) return false;
    if (!same_double(a.x, b.x) || !same_double(a.y, b.y) || !same_double(a.z, b.z) ||
        !same_double(a.t, b.t) || !same_double(a.x1, b.x1) ||
        !same_double(a.ppzu_addr, b.ppzu_addr))
        return false;
    if (a.ppzu_mode != b.ppzu_mode || a.angle_mode != b.angle_mode || a.dp_switch != b.dp_switch ||
        a.prog_mode != b.prog_mode || a.ret_depth != b.ret_depth || a.run_limit != b.run_limit ||
        a.entry_pos != b.entry_pos)
        return false;
    for (int i = 0; i < a.ret_depth && i < RETURN_STACK_DEPTH; ++i)
        if (a.ret_stack[i] != b.ret_stack[i]) return false;
    return true;
}

struct Outcome {
    CalcState state;
    bool finished;
    StepResult result;
    std::string output; // the maths handler's lines
    uint8_t image[PPZU_FILE_SIZE];
};

// Puts the world back as it was before the input: the random sequence, the
// ППЗУ image's contents, the recorded output.
void rewind_world(bool store_open) {
    Setup& w = setup();
    random_reset();
    w.host.clear_stdout();
    if (store_open) {
        FUZZ_CHECK(file_seek(ppzu_handle(), 0) == FileError::None);
        FUZZ_CHECK(file_write(ppzu_handle(), w.image, PPZU_FILE_SIZE) == PPZU_FILE_SIZE);
    }
}

void observe(Outcome& o, bool store_open) {
    Setup& w = setup();
    o.output = w.host.stdout_text();
    if (!store_open) return;
    // The image keeps its size and its trailer whatever the transfers did.
    FileHandle h = ppzu_handle();
    FUZZ_CHECK(h != FILE_NONE);
    FUZZ_CHECK(file_length(h) == PPZU_FILE_SIZE);
    FUZZ_CHECK(file_seek(h, 0) == FileError::None);
    FUZZ_CHECK(file_read(h, o.image, PPZU_FILE_SIZE) == PPZU_FILE_SIZE);
    FUZZ_CHECK(std::memcmp(o.image + PPZU_DATA_SIZE, PPZU_TRAILER, 5) == 0);
}

void check_invariants(const CalcState& before, const CalcState& after) {
    FUZZ_CHECK(after.ret_depth >= 0 && after.ret_depth <= RETURN_STACK_DEPTH);
    FUZZ_CHECK(after.entry_pos >= 0);
    // Only a ППЗУ read writes program memory, and never its last cell.
    FUZZ_CHECK(after.program[PROGRAM_SIZE - 1] == before.program[PROGRAM_SIZE - 1]);
    if (before.ppzu_mode != PPZU_MODE_READ || ppzu_handle() == FILE_NONE)
        FUZZ_CHECK(std::memcmp(after.program, before.program, PROGRAM_SIZE) == 0);
    // The switches are the panel's; no code moves them.
    FUZZ_CHECK(after.ppzu_mode == before.ppzu_mode && after.angle_mode == before.angle_mode &&
               after.dp_switch == before.dp_switch && after.prog_mode == before.prog_mode &&
               after.run_limit == before.run_limit);
}

} // namespace
} // namespace mk52

using namespace mk52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& w = setup();
    FuzzInput in = fuzz_input(data, size);
    const uint8_t flags = take_u8(in);
    const bool store_open = (flags & 1) != 0;
    const uint32_t budget = 1 + take_u16(in) % 4096;
    const uint8_t slice_seed = take_u8(in);
    CalcState start;
    take_state(in, start);
    if ((flags & 32) != 0) {
        for (int k = take_u8(in) % 6; k > 0; --k)
            put_shape(in, start);
    }
    if ((flags & 64) != 0) {
        double* const values[] = {&start.x, &start.y, &start.z, &start.t};
        for (double* v : values)
            *v = take_working_value(in);
        for (double& r : start.regs)
            if (take_u8(in) & 1) r = take_working_value(in);
    }

    if ((flags & 16) != 0) {
        // A ППЗУ read that fits, so that ↑↓ brings new codes into program
        // memory in the middle of a run, often into cells the run is about to
        // execute.
        const uint16_t count = take_u8(in) % 200;
        const uint16_t address = take_u16(in) % 9000;
        start.ppzu_mode = PPZU_MODE_READ;
        start.ppzu_addr = 10000000.0 + address * 1000.0 + count;
        start.regs[15] = take_u8(in) % (255 - count);
    }
    ppzu_reset();
    ppzu_set_bank((flags & 2) ? 2 : static_cast<int16_t>((flags >> 2) & 3));
    if (store_open) FUZZ_CHECK(ppzu_open(w.image_path.c_str()));

    // A single step beyond program memory is refused and changes nothing.
    if (start.pc >= PROGRAM_SIZE) {
        rewind_world(store_open);
        CalcState s = start;
        FUZZ_CHECK(calc_step(s) == STEP_BAD_CODE);
        FUZZ_CHECK(same_state(s, start));
    }

    // Single steps: the reference.
    static Outcome a, b, c;
    rewind_world(store_open);
    a.state = start;
    a.finished = false;
    a.result = STEP_OK;
    uint32_t steps_taken = 0;
    for (uint32_t n = 0; n < budget; ++n) {
        if (a.state.pc >= a.state.run_limit) {
            a.finished = true;
            break;
        }
        ++steps_taken;
        a.result = calc_step(a.state);
        if (a.result != STEP_OK) {
            a.finished = true;
            break;
        }
    }
    if (!a.finished && a.state.pc >= a.state.run_limit) a.finished = true;
    observe(a, store_open);
    check_invariants(start, a.state);

    // The same steps as sliced runs of varying size.
    rewind_world(store_open);
    b.state = start;
    b.finished = false;
    b.result = STEP_OK;
    uint32_t used = 0;
    uint32_t slice = 1 + slice_seed % 97;
    while (!b.finished && used < budget) {
        uint32_t n = slice < budget - used ? slice : budget - used;
        uint32_t done = 0;
        b.finished = calc_run_budget(b.state, n, &b.result, &done);
        FUZZ_CHECK(done <= n);
        if (!b.finished) FUZZ_CHECK(b.result == STEP_OK && done == n);
        used += done;
        slice = 1 + (slice * 7 + 3) % 131;
    }
    observe(b, store_open);
    check_invariants(start, b.state);
    FUZZ_CHECK(b.finished == a.finished);
    FUZZ_CHECK(used == steps_taken);
    FUZZ_CHECK(b.result == a.result);
    FUZZ_CHECK(same_state(b.state, a.state));
    FUZZ_CHECK(b.output == a.output);
    if (store_open) FUZZ_CHECK(std::memcmp(b.image, a.image, PPZU_FILE_SIZE) == 0);

    // A run that ended within the bound ends the same way as one whole run.
    if (a.finished) {
        rewind_world(store_open);
        c.state = start;
        c.result = calc_run(c.state);
        observe(c, store_open);
        check_invariants(start, c.state);
        FUZZ_CHECK(c.result == a.result);
        FUZZ_CHECK(same_state(c.state, a.state));
        FUZZ_CHECK(c.output == a.output);
        if (store_open) FUZZ_CHECK(std::memcmp(c.image, a.image, PPZU_FILE_SIZE) == 0);
    }

    // calc_step and the run loops share the digit logic, so the comparisons
    // above cannot catch a fault in it: its integer route is held to the
    // text route on the values the input and the run left in X and Y.
    const double pairs[][2] = {{start.x, start.y}, {a.state.x, a.state.y}, {start.y, a.state.x}};
    for (const auto& p : pairs) {
        for (LogicOp op : {LOGIC_OR, LOGIC_AND, LOGIC_XOR, LOGIC_INVERT}) {
            const double fast = digit_logic(p[0], p[1], op);
            const double text = digit_logic_text(p[0], p[1], op);
            FUZZ_CHECK(std::bit_cast<uint64_t>(fast) == std::bit_cast<uint64_t>(text));
        }
    }

    if (store_open) rewind_world(true);
    ppzu_reset();
    return 0;
}
