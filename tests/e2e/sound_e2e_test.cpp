#include "tests/e2e/e2e_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <vector>

namespace mk52 {
namespace {

constexpr int RATE = 48000; // the rate mk52 asks for; the file device takes it as it is

struct Tone {
    double frequency_hz;
    double length_ms;
};

// The tones in a recording of 16-bit mono samples: a square wave is runs of
// one sign, each half a period long; runs of about the same length make one
// tone, zero samples are silence. Tones of one frequency less than 2 ms apart
// are one tone (the speaker went off and on again at once).
std::vector<Tone> tones_in(const std::vector<int16_t>& samples) {
    struct Run {
        std::size_t start, length;
        int sign;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < samples.size();) {
        int sign = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
        std::size_t j = i;
        while (j < samples.size() && (samples[j] > 0 ? 1 : samples[j] < 0 ? -1 : 0) == sign)
            ++j;
        runs.push_back(Run{i, j - i, sign});
        i = j;
    }
    struct Segment {
        std::size_t start, end;
        double half_period;
        std::size_t runs;
    };
    std::vector<Segment> segments;
    for (const Run& r : runs) {
        if (r.sign == 0) continue;
        if (!segments.empty()) {
            Segment& s = segments.back();
            double hp = s.half_period / static_cast<double>(s.runs);
            bool near = r.start - s.end < static_cast<std::size_t>(RATE / 500);
            if (near && std::fabs(static_cast<double>(r.length) - hp) <= 0.1 * hp + 1.5) {
                s.end = r.start + r.length;
                s.half_period += static_cast<double>(r.length);
                ++s.runs;
                continue;
            }
        }
        segments.push_back(Segment{r.start, r.start + r.length, static_cast<double>(r.length), 1});
    }
    std::vector<Tone> tones;
    for (const Segment& s : segments) {
        if (s.runs < 4) continue; // a stray edge, not a tone
        double hp = s.half_period / static_cast<double>(s.runs);
        tones.push_back(
            Tone{RATE / (2 * hp), 1000.0 * static_cast<double>(s.end - s.start) / RATE});
    }
    return tones;
}

TEST_F(Mk52Terminal, KeysSoundTheirTonesOnTheAudioDevice) {
    std::string recording = dir.path + "/speaker.raw";
    std::string config = alsa_config("pcm.!default {\n"
                                     "  type file\n"
                                     "  slave { pcm { type null } }\n"
                                     "  file \"" +
                                     recording +
                                     "\"\n"
                                     "  format \"raw\"\n"
                                     "}\n");
    start({}, config);
    term.send("5");
    ASSERT_TRUE(wait_display("5"));
    term.pump(300);
    term.send("Z"); // refused: its click, then the four-tone refusal
    ASSERT_TRUE(term.wait_for([&] { return text_at(3, 3, 3) == "Z"; }, KEY_TIMEOUT_MS));
    term.pump(700);
    term.send(ESC_KEY); // Esc is clicked too, then the program ends
    int status = term.wait_exit(KEY_TIMEOUT_MS);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::ifstream in(recording, std::ios::binary);
    ASSERT_TRUE(in.good()) << "nothing recorded";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));

    // 5: 100 Hz for 75 ms. Z: its click and the refusal's first tone, both
    // 100 Hz, then 300, 200 and 300 Hz for 75 ms each. Esc: one more click.
    const Tone expected[] = {{100, 75}, {100, 150}, {300, 75}, {200, 75}, {300, 75}, {100, 75}};
    std::vector<Tone> tones = tones_in(samples);
    // The click and the first refusal tone may lie just far enough apart to
    // be told apart: then they are two 75 ms tones.
    if (tones.size() == 7 && std::fabs(tones[1].length_ms - 75) < 10 &&
        std::fabs(tones[2].frequency_hz - 100) < 5) {
        tones[1].length_ms += tones[2].length_ms;
        tones.erase(tones.begin() + 2);
    }
    ASSERT_EQ(tones.size(), std::size(expected));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_NEAR(tones[i].frequency_hz, expected[i].frequency_hz,
                    expected[i].frequency_hz * 0.02)
            << "tone " << i;
        // Each tone's end is set by the key loop's own waits, so a loaded
        // machine moves it by a few milliseconds either way.
        EXPECT_NEAR(tones[i].length_ms, expected[i].length_ms,
                    std::max(8.0, expected[i].length_ms * 0.2))
            << "tone " << i;
    }
}

TEST_F(Mk52Terminal, NoSoundDeviceMeansSilenceWithoutDelay) {
    // A configuration whose default device cannot be opened.
    start({}, alsa_config("pcm.!default { type hw card 99 }\n"));
    term.send("3");
    EXPECT_TRUE(wait_display("3"));
    EXPECT_EQ(term.screen().find("ALSA"), std::string::npos);
    EXPECT_EQ(term.screen().find("rror"), std::string::npos);
}

} // namespace
} // namespace mk52
