/*
 * Converts the state's x between its angle mode and radians, detects tangent poles, and packs or
 * unpacks angles whose minutes and seconds sit in the decimal places.
 */
#include "engine/angles.h"

#include <cmath>

namespace mk52 {

void angle_to_radians(CalcState& s) {
    s.x = angle_to_radians(s.x, s.angle_mode);
}

void radians_to_angle(CalcState& s) {
    s.x = radians_to_angle(s.x, s.angle_mode);
}

bool tangent_pole(double x, int16_t mode) {
    // Radians, unless the mode is grads or degrees.
    double half_turn = PI_CONSTANT;
    if (mode == ANGLE_GRADS)
        half_turn = 200.0;
    else if (mode == ANGLE_DEGREES)
        half_turn = 180.0;
    // Whole exactly at odd multiples of a quarter turn: 270 degrees gives 1.5 - 0.5 = 1.
    const double v = x / half_turn - 0.5;
    return v == std::floor(v);
}

bool tangent_pole(const CalcState& s) {
    return tangent_pole(s.x, s.angle_mode);
}

double dm_to_degrees(double v) {
    double d = std::floor(v);
    double m = (v - d) * 100.0;
    if (m >= 60.0) return ANGLE_ERROR;
    return d + m / 60.0;
}

double degrees_to_dm(double v) {
    double d = std::floor(v);
    double m = (v - d) * 60.0;
    return d + m / 100.0;
}

double dms_to_degrees(double v) {
    double d = std::floor(v);
    double t = (v - d) * 100.0; // MM.SS
    if (t >= 60.0) return ANGLE_ERROR;
    double whole_minutes = std::floor(t);
    double s = (t - whole_minutes) * 100.0;
    if (s >= 60.0) return ANGLE_ERROR;
    // The remainder is seconds / 100, hence 36 for 3600: 12.3045 gives 12 + 0.5 + 0.0125.
    return d + whole_minutes / 60.0 + (t - whole_minutes) / 36.0;
}

double degrees_to_dms(double v) {
    double d = std::floor(v);
    double m = (v - d) * 60.0;
    double s = (m - std::floor(m)) * 60.0;
    // 12.5125 has m = 30.75 and s = 45, packed as 12.3045.
    return d + std::floor(m) / 100.0 + s / 10000.0;
}

} // namespace mk52
