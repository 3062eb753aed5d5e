// The layout of a program file (".MKC"): a six-byte header, then 0 to 256
// program bytes, step 0 first. What the calculator saves is all 256 steps,
// 262 bytes.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>

namespace mk52 {

constexpr int MKC_HEADER_SIZE = 6;
extern const uint8_t MKC_HEADER[MKC_HEADER_SIZE]; // 00 4D 4B 35 32 01: NUL, "MK52", 01
constexpr int MKC_MAX_PROGRAM = PROGRAM_SIZE;
constexpr int MKC_MAX_FILE = MKC_HEADER_SIZE + MKC_MAX_PROGRAM;

} // namespace mk52
