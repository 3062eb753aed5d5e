// Tones on the PC speaker that the program does not wait for, ended the way
// a timer-tick handler ends them on the PC: the key click and the refusal
// signal. A run of tones starts at the program's next wait for, or look at,
// the console, once the display shows what the program did, and every wait
// and look until its end moves it on time. Runs asked for while others are
// still to come follow them; a run asked for while the same run is still to
// come or sounding is taken into it, so keys that come faster than their
// sound lasts share it.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr int TIMED_RUN_TONES = 4; // the longest run
constexpr int TIMED_RUNS = 4;      // runs queued at most; more are dropped

// Asks for count tones (1..TIMED_RUN_TONES, frequencies above 0), each
// duration_ms long, one after the other.
void timed_tones(const uint16_t* frequencies_hz, int count, uint32_t duration_ms);

// One tone: timed_tones with that tone alone.
void timed_tone(uint16_t frequency_hz, uint32_t duration_ms);

// Plays every run still to come or sounding to its end now: before the
// program drives the speaker itself, or ends.
void timed_tone_finish();

// True while a run waits to start or sounds.
bool timed_tone_active();

} // namespace mk52
