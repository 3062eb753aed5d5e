// The complete machine state of one emulated calculator. Plain data: the
// front panel clears it and copies it whole or by groups.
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

// The Д/П switch; the panel's business, drawn and toggled only.
enum class DpSwitch : int16_t { D = 0, P = 2 };

enum class ProgMode : int16_t { Automatic = 0, Programming = 1 };

// The state is three groups, because the front panel copies them whole: a
// single step takes the working fields from the live state and gives them
// back, a run takes the working and the run fields, and program memory and
// pc stay the program state's own. Inherited, so that every field keeps its
// name (s.x) and its place; the offsets are those of one flat record.
struct CalcProgramFields {
    uint16_t pc;                   // index of the next code in program
    uint8_t program[PROGRAM_SIZE]; // codes and operand bytes
};

struct CalcWorkingFields {
    double regs[REGISTER_COUNT]; // R0..R15 (R10..R15 shown as a..f)
    double x;
    double y;
    double z;
    double t;
    double x1;          // previous X (Вx)
    int16_t ppzu_mode;  // 0 erase, 1 write, 2 read
    int16_t angle_mode; // 0 radians, 1 grads, 2 degrees
    DpSwitch dp_switch; // the panel's business
    ProgMode prog_mode; // the panel's business
};

struct CalcRunFields {
    uint16_t ret_stack[RETURN_STACK_DEPTH]; // oldest entry first
    int16_t ret_depth;                      // entries in use, 0..RETURN_STACK_DEPTH
    uint16_t run_limit;                     // a run steps only while pc < run_limit
    int16_t entry_pos;                      // 0 integer digits, k >= 1 k-th decimal, ENTRY_DONE
    double ppzu_addr;                       // address register, read as 1AAAANNN
};

struct CalcState : CalcProgramFields, CalcWorkingFields, CalcRunFields {};

// Each group's size as a flat record lays out its fields, so that no group
// gains a field or padding unnoticed (a test holds every field's offset).
// Six bytes of padding stand before regs and six before ppzu_addr.
static_assert(sizeof(CalcProgramFields) == 2 + PROGRAM_SIZE);
static_assert(sizeof(CalcWorkingFields) == 8 * (REGISTER_COUNT + 5) + 2 * 4);
static_assert(sizeof(CalcRunFields) == 2 * RETURN_STACK_DEPTH + 3 * 2 + 6 + 8);
static_assert(sizeof(CalcState) ==
              sizeof(CalcProgramFields) + 6 + sizeof(CalcWorkingFields) + sizeof(CalcRunFields));

// regs .. prog_mode: what a single step takes from the live state and gives
// back.
inline void copy_working_fields(CalcState& to, const CalcState& from) {
    static_cast<CalcWorkingFields&>(to) = from;
}

// regs .. ppzu_addr: what a run takes from the live state (its program
// memory and pc stay the program's own).
inline void copy_run_fields(CalcState& to, const CalcState& from) {
    static_cast<CalcWorkingFields&>(to) = from;
    static_cast<CalcRunFields&>(to) = from;
}

// The start-up state: everything zero, entry_pos ENTRY_DONE.
void calc_clear(CalcState& s);

} // namespace mk52
