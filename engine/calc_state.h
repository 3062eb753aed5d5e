// The complete machine state of one emulated calculator. Plain data: the
// front panel copies and clears it field by field.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr int PROGRAM_SIZE = 256;
constexpr int REGISTER_COUNT = 16;
constexpr int RETURN_STACK_DEPTH = 10;
constexpr int16_t ENTRY_DONE = 99;

// The run limit the front panel sets before every run (and batch runs
// with it): the last cell, step 255, is never executed.
constexpr uint16_t RUN_LIMIT_FULL = 255;

// Switch positions.
constexpr int16_t PPZU_MODE_ERASE = 0;
constexpr int16_t PPZU_MODE_WRITE = 1;
constexpr int16_t PPZU_MODE_READ = 2;
constexpr int16_t ANGLE_RADIANS = 0;
constexpr int16_t ANGLE_GRADS = 1;
constexpr int16_t ANGLE_DEGREES = 2;

struct CalcState {
    uint16_t pc;                   // index of the next code in program
    uint8_t program[PROGRAM_SIZE]; // codes and operand bytes
    double regs[REGISTER_COUNT];   // R0..R15 (R10..R15 shown as a..f)
    double x;
    double y;
    double z;
    double t;
    double x1;                              // previous X (Вx)
    int16_t ppzu_mode;                      // 0 erase, 1 write, 2 read
    int16_t angle_mode;                     // 0 radians, 1 grads, 2 degrees
    int16_t dp_switch;                      // 0 or 2; the panel's business
    int16_t prog_mode;                      // 1 in programming mode; the panel's business
    uint16_t ret_stack[RETURN_STACK_DEPTH]; // oldest entry first
    int16_t ret_depth;                      // entries in use, 0..RETURN_STACK_DEPTH
    uint16_t run_limit;                     // a run steps only while pc < run_limit
    int16_t entry_pos;                      // 0 integer digits, k >= 1 k-th decimal, ENTRY_DONE
    double ppzu_addr;                       // address register, read as 1AAAANNN
};

// The start-up state: everything zero, entry_pos ENTRY_DONE.
void calc_clear(CalcState& s);

} // namespace mk52
