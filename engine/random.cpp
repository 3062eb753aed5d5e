/*
 * Advances one process-wide seed per draw, so callers share a single sequence.
 */
#include "engine/random.h"

#include <cstdint>

namespace mk52 {

namespace {

struct RandomState {
    uint32_t seed = 1;
};

RandomState random_state;

} // namespace

void random_reset() {
    random_state = RandomState{};
}

uint32_t random_seed() {
    return random_state.seed;
}

void random_set_seed(uint32_t seed) {
    random_state.seed = seed;
}

double random_next() {
    // Unsigned wraparound gives the modulus 2^32; seed 1 becomes 2745024, whose upper half 41
    // yields 0.0042.
    random_state.seed = random_state.seed * 214013u + 2531011u;
    uint32_t r = (random_state.seed >> 16) & 0x7FFFu;
    return static_cast<double>(r % 10000u + 1u) / 10000.0;
}

} // namespace mk52
