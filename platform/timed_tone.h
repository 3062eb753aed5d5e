// A tone on the PC speaker that the program does not wait for, ended the way
// a timer-tick handler ends one on the PC: the key click. It starts at the
// program's next wait for, or look at, the console, once the display shows
// what the program did, and every wait and look until its end stops it on
// time. One asked for while another waits to start or sounds is taken into
// that one, so keys that come faster than the tone lasts share it.
#pragma once

#include <cstdint>

namespace mk52 {

// Asks for frequency_hz (above 0) for duration_ms.
void timed_tone(uint16_t frequency_hz, uint32_t duration_ms);

// Plays a waiting or sounding timed tone to its end now: before the program
// drives the speaker itself, or ends.
void timed_tone_finish();

// True while a timed tone waits to start or sounds.
bool timed_tone_active();

} // namespace mk52
