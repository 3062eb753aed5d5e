/*
 * Runs the blocking tone and wait calls on a headless host and compares the elapsed clock time and
 * the logged tones with exact millisecond values.
 */
#include "panel/sound.h"

#include "platform/dos.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/pc.h"
#include "platform/ports.h"

#include <gtest/gtest.h>

namespace mk52 {
namespace {

TEST(Sound, ToneLastsAtLeastTheMinimumAndSilenceOnlyWaits) {
    HeadlessHost host;
    const uint32_t t0 = dos_clock_ms();
    // Asked for 10 ms but held to 75, so the last tone starts 75 + 40 = 115 ms after t0.
    sound_tone(440, 10);
    sound_tone(0, 40);
    sound_tone(1000, 120);
    EXPECT_EQ(dos_clock_ms() - t0, 75u + 40u + 120u);
    ASSERT_EQ(host.tones().size(), 2u);
    EXPECT_EQ(host.tones()[0].frequency_hz, 440u);
    EXPECT_EQ(host.tones()[0].length_ms, 75u);
    EXPECT_EQ(host.tones()[1].frequency_hz, 1000u);
    EXPECT_EQ(host.tones()[1].start_ms, t0 + 75 + 40);
    EXPECT_EQ(host.tones()[1].length_ms, 120u);
    EXPECT_FALSE(speaker_on()); // the gate is put back as it was
}

TEST(Sound, WaitUsesTheClockAndReturnsAtOnceForNothing) {
    HeadlessHost host;
    const uint32_t t0 = dos_clock_ms();
    wait_ms(0);
    // A negative time counts as nothing rather than turning into a huge unsigned wait.
    wait_ms(-5);
    EXPECT_EQ(dos_clock_ms(), t0);
    wait_ms(1234);
    EXPECT_EQ(dos_clock_ms(), t0 + 1234);
    EXPECT_TRUE(host.tones().empty());
}

} // namespace
} // namespace mk52
