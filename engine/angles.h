// Angle units around the trigonometric codes and the sexagesimal
// conversions. Every conversion uses the calculator's twelve-digit pi.
#pragma once

#include "engine/calc_state.h"

namespace mk52 {

// The double nearest to 3.14159265359, not to pi itself.
constexpr double PI_CONSTANT = 3.14159265359;

// What the conversions into decimal degrees give for 60 or more minutes or
// seconds.
constexpr double ANGLE_ERROR = -1.0;

// X in place, from angle_mode units to radians and back. Modes other than
// grads and degrees are radians.
void angle_to_radians(CalcState& s);
void radians_to_angle(CalcState& s);

// The same conversions of a value in the units of mode (inline: the run
// loops call them around every trigonometric code).
inline double angle_to_radians(double v, int16_t mode) {
    // Multiply first, then divide, as the calculator's software does.
    if (mode == ANGLE_GRADS) return v * PI_CONSTANT / 200.0;
    if (mode == ANGLE_DEGREES) return v * PI_CONSTANT / 180.0;
    return v;
}

inline double radians_to_angle(double v, int16_t mode) {
    if (mode == ANGLE_GRADS) return v * 200.0 / PI_CONSTANT;
    if (mode == ANGLE_DEGREES) return v * 180.0 / PI_CONSTANT;
    return v;
}

// Whether tg of X, in angle_mode units, is at a pole: X / (half a turn) - 0.5
// is a whole number. The test is made in the unit the number was typed in:
// 90 degrees converted to radians is no longer an exact multiple of the
// right angle, and its tangent would be a huge number instead of the pole.
bool tangent_pole(const CalcState& s);
bool tangent_pole(double v, int16_t mode);

// D.MM <-> decimal degrees and D.MMSS <-> decimal degrees; whole degrees are
// floor(v), so negative values split with the degrees rounded down.
double dm_to_degrees(double v);
double degrees_to_dm(double v);
double dms_to_degrees(double v);
double degrees_to_dms(double v);

} // namespace mk52
