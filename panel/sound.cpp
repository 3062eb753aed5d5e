#include "panel/sound.h"

#include "platform/dos.h"
#include "platform/speaker.h"
#include "platform/timed_tone.h"

#include <iterator>

namespace mk52 {

namespace {

// A tone's length as it is heard: never shorter than MIN_TONE_MS.
int16_t heard_ms(int16_t duration_ms) {
    return duration_ms < MIN_TONE_MS ? MIN_TONE_MS : duration_ms;
}

} // namespace

void sound_tone(int16_t frequency_hz, int16_t duration_ms) {
    // A click still to come or sounding is heard whole before this tone, as
    // the two followed one another when the click held the key up.
    timed_tone_finish();
    // A negative frequency is no tone the timer can make: treat it as silence
    // rather than divide by a nonsense value.
    const bool sounding = frequency_hz > 0;
    uint8_t gate = 0;
    if (sounding) {
        duration_ms = heard_ms(duration_ms);
        gate = speaker_start(static_cast<uint32_t>(frequency_hz));
    }
    wait_ms(duration_ms);
    if (sounding) speaker_stop(gate);
}

void wait_ms(int32_t duration_ms) {
    if (duration_ms <= 0) return;
    // 32-bit wrap-around arithmetic, as the clock itself wraps.
    const uint32_t deadline = dos_clock_ms() + static_cast<uint32_t>(duration_ms);
    while (static_cast<int32_t>(deadline - dos_clock_ms()) > 0)
        dos_sleep_until(deadline);
}

// The click no longer holds the key up for its 75 ms: played before the key
// acted it capped typing at 13 keys a second and left the effect on screen
// 80 ms late. It sounds once the screen shows the key's effect, while the
// next keys are read; keys during it share it.
void key_click() {
    timed_tone(KEY_CLICK_HZ, heard_ms(KEY_CLICK_MS));
}

void key_click_finish() {
    timed_tone_finish();
}

// The four tones no longer hold the next key up for 300 ms either (a paste
// with a blank or a line end in it waited that long at each): they follow
// the key's click while the next keys are read, and refusals that come
// while one sounds share it.
void sound_refusal() {
    uint16_t tones[std::size(REFUSAL_TONES_HZ)];
    for (std::size_t i = 0; i < std::size(tones); ++i)
        tones[i] = static_cast<uint16_t>(REFUSAL_TONES_HZ[i]);
    timed_tones(tones, static_cast<int>(std::size(tones)), heard_ms(REFUSAL_TONE_MS));
}

} // namespace mk52
