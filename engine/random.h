// The СЧ random numbers: a linear congruential generator with a fixed start,
// so every start of the program gives the same sequence 0.0042, 0.8468, ...
#pragma once

namespace mk52 {

// Back to the start-up seed (1).
void random_reset();

// The next number, (r mod 10000 + 1) / 10000: 0.0001 to 1.0.
double random_next();

} // namespace mk52
