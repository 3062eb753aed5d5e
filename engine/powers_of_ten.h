// The powers of ten that a double holds exactly, for number entry in the run
// loops: each is the very double std::pow(10.0, k) gives, as every power up
// to 10^22 is exact, so a table entry may stand for the call.
#pragma once

namespace mk52 {

constexpr int EXACT_POWERS_OF_TEN = 23; // 10^0 .. 10^22

constexpr double POWERS_OF_TEN[EXACT_POWERS_OF_TEN] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

} // namespace mk52
