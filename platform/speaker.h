// The PC speaker as the program drives it: timer channel 2 set to a square
// wave of the tone's frequency, then both gate bits of port 61h set so the
// wave reaches the speaker. The timed tones and the panel's blocking tones
// both sound through here.
#pragma once

#include <cstdint>

namespace mk52 {

// Starts a tone of frequency_hz (above 0; below about 19 Hz the divisor no
// longer fits the counter's 16 bits, and the lowest tone the timer can make
// stands in). Returns the gate byte as it was, for speaker_stop.
uint8_t speaker_start(uint32_t frequency_hz);

// Ends the tone: puts back the gate byte speaker_start returned.
void speaker_stop(uint8_t gate);

} // namespace mk52
