// What a fuzz target does when a property that must hold does not: says
// which, and aborts, so libFuzzer keeps the input and the replay test fails.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace mk52 {

[[noreturn]] inline void fuzz_fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

} // namespace mk52

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::mk52::fuzz_fail(#cond, __FILE__, __LINE__);                                 \
    } while (0)
