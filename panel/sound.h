// Tones on the PC speaker (timer channel 2 and the speaker gate) and the
// millisecond wait behind them.
#pragma once

#include <cstdint>

namespace mk52 {

// Shortest tone the user hears: a shorter request is lengthened to this.
constexpr int16_t MIN_TONE_MS = 75;
constexpr int16_t KEY_CLICK_HZ = 100;
constexpr int16_t KEY_CLICK_MS = 1;
constexpr int16_t REFUSAL_TONE_MS = 20;
constexpr int16_t REFUSAL_TONES_HZ[4] = {100, 300, 200, 300};

// Sounds frequency_hz for duration_ms (at least MIN_TONE_MS); with frequency
// 0 only waits.
void sound_tone(int16_t frequency_hz, int16_t duration_ms);

// Waits duration_ms on the PC clock without spinning.
void wait_ms(int32_t duration_ms);

// The acknowledgement of an accepted key: 100 Hz for MIN_TONE_MS, heard once
// the display shows what the key did, while the program goes on; a key
// accepted while a click is still to come or sounding shares it.
void key_click();

// Plays a click still to come or sounding to its end (before quitting).
void key_click_finish();

// The four-tone signal of a refused key, heard after the key's click while
// the program goes on; refusals while one is still to come or sounding
// share it.
void sound_refusal();

} // namespace mk52
