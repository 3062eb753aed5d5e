#include "engine/compiled_run.h"

#include "engine/decoded_program.h"
#include "engine/digit_logic.h"
#include "engine/program_compiler.h"
#include "engine/run_handlers.h"
#include "platform/compiled_code.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace mk52 {

namespace {

// The program the loaded code was compiled from; like the decoded program,
// compared with program memory at every run and compiled again when it
// differs. The code holds the addresses reached from its roots: the start,
// and every address a run was found at outside them, which is added and the
// program compiled again; past RECOMPILES_BEFORE_ALL such additions every
// address is compiled. A program the browser refused is not offered again
// until it changes: the run loop runs it.
struct CompiledProgram {
    uint8_t program[PROGRAM_SIZE];
    uint16_t limit;
    bool valid;
    bool roots[PROGRAM_SIZE];
    bool included[PROGRAM_SIZE];
    int recompiles;
    CompiledFunction run; // null when it could not be loaded
};

constexpr int RECOMPILES_BEFORE_ALL = 16;

CompiledProgram compiled;
uint32_t loads = 0;

uint16_t decoded_limit(const CalcState& s) {
    return s.run_limit < DECODED_SIZE ? s.run_limit : DECODED_SIZE;
}

// The compiled code's general step: calc_step on the state as the code
// left it.
int32_t compiled_step(CalcState* s) {
    return calc_step(*s);
}

// Where a maths function refuses its case: 1, else 0.
int32_t maths_failed;

// A maths function of the compiled code: the new X from the fast form of
// the code, or maths_failed set where it refuses. The fast forms read the
// angle mode from a state; this one holds it.
template <bool (*Body)(fast::RunLocals&, const DecodedOp&)>
double compiled_maths(double x, double y, int32_t angle_mode) {
    static CalcState modes;
    modes.angle_mode = static_cast<int16_t>(angle_mode);
    fast::RunLocals l{&modes, modes.regs, x, y, 0.0, 0.0, 0.0, 0, 0};
    const DecodedOp o{};
    maths_failed = Body(l, o) ? 0 : 1;
    return l.x;
}

// A function's table index, which is what a pointer to it is in the page.
template <typename F> uint32_t table_index(F f) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f));
}

// Compiles and loads the program with its roots.
void compile() {
    compiled_addresses(compiled.program, compiled.limit, compiled.roots, compiled.included);
    CompiledLayout at = compiled_layout();
    at.maths_failed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&maths_failed));
    const std::vector<uint8_t> code =
        compile_program(compiled.program, compiled.limit, compiled.included, at);
    uint32_t imports[IMPORT_COUNT];
    imports[IMPORT_STEP] = table_index(&compiled_step);
    // The library's own functions, which the fast forms call.
    imports[IMPORT_EXP] = table_index(static_cast<double (*)(double)>(::exp));
    imports[IMPORT_LOG] = table_index(static_cast<double (*)(double)>(::log));
    imports[IMPORT_LOG10] = table_index(static_cast<double (*)(double)>(::log10));
    imports[IMPORT_SIN] = table_index(static_cast<double (*)(double)>(::sin));
    imports[IMPORT_COS] = table_index(static_cast<double (*)(double)>(::cos));
    imports[IMPORT_ASIN] = table_index(static_cast<double (*)(double)>(::asin));
    imports[IMPORT_ACOS] = table_index(static_cast<double (*)(double)>(::acos));
    imports[IMPORT_ATAN] = table_index(static_cast<double (*)(double)>(::atan));
    imports[IMPORT_POW] = table_index(static_cast<double (*)(double, double)>(::pow));
    imports[IMPORT_TANGENT] = table_index(&compiled_maths<fast::tangent>);
    imports[IMPORT_POWER] = table_index(&compiled_maths<fast::power>);
    // The fast forms' own digit logic, called as it is.
    imports[IMPORT_LOGIC] = table_index(&digit_logic);
    compiled.run =
        compiled_code_load(code.data(), static_cast<uint32_t>(code.size()), imports, IMPORT_COUNT);
    if (compiled.run != nullptr) ++loads;
}

// The code compiled from s's program memory with s's pc among its
// addresses, loaded; null when it cannot be.
CompiledFunction load_compiled(const CalcState& s) {
    const uint16_t limit = decoded_limit(s);
    if (!compiled.valid || compiled.limit != limit ||
        std::memcmp(compiled.program, s.program, PROGRAM_SIZE) != 0) {
        std::memcpy(compiled.program, s.program, PROGRAM_SIZE);
        compiled.limit = limit;
        compiled.valid = true;
        for (bool& r : compiled.roots)
            r = false;
        compiled.roots[0] = true;
        if (s.pc < PROGRAM_SIZE) compiled.roots[s.pc] = true;
        compiled.recompiles = 0;
        compile();
    } else if (compiled.run != nullptr && s.pc < limit && s.pc < PROGRAM_SIZE &&
               !compiled.included[s.pc]) {
        if (++compiled.recompiles > RECOMPILES_BEFORE_ALL) {
            for (bool& r : compiled.roots)
                r = true;
        }
        compiled.roots[s.pc] = true;
        compile();
    }
    return compiled.run;
}

} // namespace

uint32_t compiled_program_loads() {
    return loads;
}

StepResult run_compiled(CalcState& s, uint64_t& steps_left) {
    for (;;) {
        const CompiledFunction run = load_compiled(s);
        if (run == nullptr) return run_decoded(s, steps_left);
        CompiledIo io{steps_left};
        const int32_t code = run(&s, &io);
        steps_left = io.left;
        if (code == COMPILED_OUT_OF_STEPS) {
            steps_left = 0;
            return STEP_OK;
        }
        if (code != COMPILED_HANDOFF) return static_cast<StepResult>(code);
        // An address the code does not hold yet: compiled with it next time.
        if (s.pc < compiled.limit && s.pc < PROGRAM_SIZE && !compiled.included[s.pc]) continue;
        // The run loop takes this one step (or ends the run where pc is).
        uint64_t one = steps_left > 0 ? 1 : 0;
        const uint64_t had = one;
        const StepResult r = run_decoded(s, one);
        steps_left -= had - one;
        if (r != STEP_OK || s.pc >= s.run_limit || steps_left == 0) return r;
    }
}

} // namespace mk52
