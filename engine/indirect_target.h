// The address an indirect instruction goes to, shared by the single step and
// the run loops so that both compute it the same way.
#pragma once

#include <cmath>
#include <cstdint>

namespace mk52 {

// Beyond the range of a 32-bit integer (out of line, so that the common case
// stays small where it is inlined): fmod is exact, so any finite value
// has a defined address; NaN and the infinities have none and give 65535,
// beyond program memory, where a run ends and a single step is refused.
[[gnu::noinline]] inline uint16_t indirect_target_far(double v) {
    if (!std::isfinite(v)) return 0xFFFF;
    double m = std::fmod(std::trunc(v), 65536.0);
    if (m < 0.0) m += 65536.0;
    return static_cast<uint16_t>(m);
}

// The integer part of the register, modulo 65536. Within the 32-bit range
// the conversion truncates toward zero and the narrowing takes the residue,
// the same as the fmod route gives, at a fraction of its cost. NaN fails
// both comparisons.
inline uint16_t indirect_target(double v) {
    if (v > -2147483648.0 && v < 2147483648.0)
        return static_cast<uint16_t>(static_cast<int32_t>(v));
    return indirect_target_far(v);
}

} // namespace mk52
