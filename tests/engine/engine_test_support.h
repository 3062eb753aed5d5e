// Small helpers for the engine tests: a fresh calculator, codes keyed one by
// one as the front panel does in automatic mode, programs loaded and run, and
// a host that records the standard output.
#pragma once

#include "engine/calc_run.h"
#include "engine/calc_state.h"
#include "engine/random.h"
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace mk52::test {

// A double's bits (the browser build's library has no std::bit_cast).
inline uint64_t bits_of(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline CalcState fresh() {
    CalcState s;
    calc_clear(s);
    return s;
}

// Executes one code the way automatic mode does: in cell 0 with pc 0.
inline StepResult key(CalcState& s, uint8_t code) {
    s.program[0] = code;
    s.pc = 0;
    return calc_step(s);
}

// Keys codes in turn; the result of the last one.
inline StepResult keys(CalcState& s, std::initializer_list<uint8_t> codes) {
    StepResult r = STEP_OK;
    for (uint8_t c : codes)
        r = key(s, c);
    return r;
}

inline void load(CalcState& s, std::initializer_list<uint8_t> codes, uint32_t at = 0) {
    for (uint8_t c : codes)
        s.program[at++] = c;
}

// A run as the front panel starts it: RUN_LIMIT_FULL from the given address.
inline StepResult run_from(CalcState& s, uint16_t pc) {
    s.run_limit = RUN_LIMIT_FULL;
    s.pc = pc;
    return calc_run(s);
}

// Records what reaches the standard output; everything else does nothing.
class RecordingHost final : public Host {
  public:
    std::string out;
    uint32_t now_ms() override { return 0; }
    void wait_input(int32_t) override {}
    void sleep_until(uint32_t) override {}
    void speaker(bool, uint32_t) override {}
    void bell() override {}
    void write_stdout(const char* text, std::size_t length) override { out.append(text, length); }
    void present() override {}
};

// Installs a RecordingHost and restarts the random numbers for each test.
class EngineTest : public ::testing::Test {
  protected:
    RecordingHost host_;
    void SetUp() override {
        host_install(&host_);
        random_reset();
    }
    void TearDown() override { host_install(nullptr); }
    const std::string& stdout_text() const { return host_.out; }
};

} // namespace mk52::test
