// The СЧ random numbers: a linear congruential generator with a fixed start,
// so every start of the program gives the same sequence 0.0042, 0.8468, ...
#pragma once

#include <cstdint>

namespace mk52 {

// Back to the start-up seed (1).
void random_reset();

// The generator's state, to carry it across runs that are one run in the
// calculator (a saved state continued later).
uint32_t random_seed();
void random_set_seed(uint32_t seed);

// The next number, (r mod 10000 + 1) / 10000: 0.0001 to 1.0.
double random_next();

} // namespace mk52
