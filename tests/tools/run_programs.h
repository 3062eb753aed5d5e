// Programs with known results for the runner: a loop, calls and returns,
// indirect jumps, an error, the end of program memory, and the README's
// quadratic equation.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mk52::test {

struct RunCase {
    std::string name;
    std::vector<uint8_t> codes;
    std::vector<std::pair<int, double>> regs; // register, value
    double x = 0.0;
    int16_t angle_mode = ANGLE_RADIANS;
    uint16_t from = 0;
};

// x² + p·x + q = 0 with p in R1 and q in R2; the README shows it.
inline const std::vector<uint8_t> QUADRATIC = {
    0x61, 0x02, 0x13, 0x0B, 0x43, 0x22, 0x62, 0x11, 0x59, 0x14, 0x21,
    0x44, 0x63, 0x10, 0x45, 0x63, 0x64, 0x11, 0x46, 0x65, 0x50,
};

inline const std::vector<RunCase> RUN_CASES = {
    // Cx, then ИП0 + L0 -> 001: the sum of 1..R0.
    {"sum", {0x0D, 0x60, 0x10, 0x5D, 0x01, 0x50}, {{0, 10.0}}},
    // 3, ПП 8 twice; at 8: 2 × В/О.
    {"call", {0x03, 0x53, 0x08, 0x53, 0x08, 0x50, 0x00, 0x00, 0x02, 0x12, 0x52}, {}},
    // К БП 7 to 4; 9; К x→П 5 (R5 9 -> 8: X into R8); К БП 0 (R0 2 -> 1) to 2: С/П.
    {"indirect", {0x87, 0x01, 0x50, 0x00, 0x09, 0xB5, 0x80}, {{7, 4.0}, {0, 2.0}, {5, 9.0}}},
    // 1 /-/ F √: error 11 on step 2.
    {"error", {0x01, 0x0B, 0x21, 0x50}, {}},
    // Digits up to the end of program memory.
    {"to the end", {0x01, 0x02, 0x03}, {}},
    // В/О with nothing to return to goes on at 2; К ПП 4 counts R4 up.
    {"return to 2", {0x52, 0x50, 0x03, 0xA4, 0x50, 0x00, 0x00, 0x00, 0x0E, 0x52}, {{4, 8.0}}},
    // К СЧ, F sin in degrees, from step 1.
    {"random in degrees", {0x50, 0x3B, 0x1C, 0x3B, 0x10, 0x50}, {}, 0.0, ANGLE_DEGREES, 1},
    {"roots", QUADRATIC, {{1, -5.0}, {2, 6.0}}},
    {"no real roots", QUADRATIC, {{1, 1.0}, {2, 1.0}}},
    // A program started with X set, number entry complete.
    {"with x", {0x02, 0x12, 0x50}, {}, 21.0},
};

} // namespace mk52::test
