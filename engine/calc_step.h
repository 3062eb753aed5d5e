// One instruction of the calculator: number entry, the stack moves and the
// step (the codes and their rows are in instruction_table.h).
#pragma once

#include "engine/calc_state.h"

#include <cstdint>

namespace mk52 {

// Failures in the engine, which never ends the program: a step or a run
// gives a StepResult (STEP_OK, STEP_STOP or the error it met); the ППЗУ's
// calls give true or false, the reason for the user in ppzu_problem()
// (ppzu.h); the program-file calls give an MkcError, with the file
// services' FileError beside it for MkcError::File (program_file.h).
using StepResult = int16_t;

constexpr StepResult STEP_STOP = 0;          // С/П executed; pc already past it
constexpr StepResult STEP_OK = 1;            // done; pc on the next instruction
constexpr StepResult STEP_DIV_ZERO = 10;     // ÷ or 1/x with X = 0
constexpr StepResult STEP_SQRT_NEG = 11;     // √ with X < 0
constexpr StepResult STEP_TAN_POLE = 12;     // tg of an odd multiple of a right angle
constexpr StepResult STEP_LG_DOMAIN = 13;    // lg with X <= 0
constexpr StepResult STEP_LN_DOMAIN = 14;    // ln with X <= 0
constexpr StepResult STEP_ARC_DOMAIN = 15;   // arcsin, arccos with |X| > 1
constexpr StepResult STEP_ANGLE_FORMAT = 16; // 60 or more minutes or seconds
constexpr StepResult STEP_BAD_CODE = 100;    // no meaning, bad register index, failed transfer

// T <- Z, Z <- Y, Y <- X.
inline void stack_lift(CalcState& s) {
    s.t = s.z;
    s.z = s.y;
    s.y = s.x;
}

// Y <- Z, Z <- T (T stays).
inline void stack_drop(CalcState& s) {
    s.y = s.z;
    s.z = s.t;
}

// One step of number entry: d 0..9 a digit, 10 the decimal point. Always
// STEP_OK.
StepResult enter_digit(CalcState& s, int d);

// Executes the code at program[pc]. On a result other than STEP_STOP and
// STEP_OK, pc stays on the failing code.
StepResult calc_step(CalcState& s);

} // namespace mk52
