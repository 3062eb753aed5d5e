// The PC speaker through ALSA. A thread of its own writes a square wave at
// the speaker's frequency while the speaker is on and silence around it.
// Every switch of the speaker is stamped with the time of the port write and
// takes effect a fixed LEAD later in the sample stream, so each tone keeps
// its length however the thread is scheduled. The stream is paced by the
// clock, not by the device, so a device that takes samples as fast as they
// come (a file) records them at the right times too. Idle, the thread sleeps
// and the device is stopped.
#include <alsa/asoundlib.h>

#include "platform/host/terminal/terminal_internal.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <mutex>
#include <thread>

namespace mk52 {

namespace {

constexpr unsigned RATE = 48000;
constexpr int64_t LEAD_US = 10000;     // switch-to-sound latency
constexpr int64_t TAIL_US = 150000;    // silence kept playing after a tone before the device stops
constexpr int64_t TICK_US = 3000;      // how often the thread tops up the stream
constexpr unsigned LATENCY_US = 60000; // device buffer
constexpr int16_t AMPLITUDE = 6000;

struct SpeakerSwitch {
    int64_t at_us;
    bool on;
    uint32_t frequency_hz;
};

struct SoundState {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<SpeakerSwitch> switches;
    std::thread thread;
    bool quit = false;
    bool running = false;
    bool dead = false; // no device: switches are dropped
};

SoundState sound;

int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ALSA reports to standard error, which may be the terminal the face is on.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* open_device() {
    snd_lib_error_set_handler(quiet_alsa);
    snd_pcm_t* pcm = nullptr;
    // Non-blocking open: a busy device must not hold up the program.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, RATE, 1,
                           LATENCY_US) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    // Start playing with the first samples, not when the buffer is full:
    // the stream is kept only LEAD ahead.
    snd_pcm_sw_params_t* sw = nullptr;
    if (snd_pcm_sw_params_malloc(&sw) == 0) {
        if (snd_pcm_sw_params_current(pcm, sw) == 0 &&
            snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) == 0)
            snd_pcm_sw_params(pcm, sw);
        snd_pcm_sw_params_free(sw);
    }
    return pcm;
}

// NOLINTNEXTLINE(readability-function-size): the thread's one loop over one device and its state
void sound_thread() {
    snd_pcm_t* pcm = open_device();
    if (pcm == nullptr) {
        std::lock_guard<std::mutex> g(sound.lock);
        sound.dead = true;
        sound.switches.clear();
        return;
    }
    bool streaming = false;
    int64_t stream_start = 0; // time of frame 0
    uint64_t frames = 0;      // frames written since stream_start
    bool on = false;
    uint32_t hz = 0;
    uint64_t phase = 0;
    int64_t last_sound = 0; // stream time when the speaker was last on
    int16_t buffer[256];
    std::deque<SpeakerSwitch> pending;

    bool drained = false;
    for (;;) {
        bool quitting = false;
        {
            std::unique_lock<std::mutex> g(sound.lock);
            if (!streaming)
                sound.wake.wait(g, [] { return sound.quit || !sound.switches.empty(); });
            else
                sound.wake.wait_for(g, std::chrono::microseconds(TICK_US),
                                    [] { return sound.quit; });
            quitting = sound.quit;
            while (!sound.switches.empty()) {
                pending.push_back(sound.switches.front());
                sound.switches.pop_front();
            }
        }
        int64_t now = now_us();
        if (quitting && !streaming) break;
        if (!streaming) {
            if (pending.empty()) continue;
            snd_pcm_prepare(pcm);
            streaming = true;
            // Frame 0 stands for LEAD before its writing. A thread woken later
            // than LEAD after the first switch would start the tone late and
            // cut it short, so the stream then starts at that switch and the
            // first write catches up.
            stream_start = std::min(now, pending.front().at_us + LEAD_US);
            frames = 0;
            last_sound = now;
        }
        int64_t target_us = now - stream_start + LEAD_US;
        uint64_t target = static_cast<uint64_t>(target_us) * RATE / 1000000;
        bool failed = false;
        while (frames < target && !failed) {
            unsigned n = 0;
            while (n < 256 && frames + n < target) {
                int64_t t =
                    stream_start + static_cast<int64_t>((frames + n) * 1000000 / RATE) - LEAD_US;
                while (!pending.empty() && pending.front().at_us <= t) {
                    on = pending.front().on;
                    hz = pending.front().frequency_hz;
                    pending.pop_front();
                }
                int16_t s = 0;
                if (on && hz > 0 && hz < RATE / 2) {
                    phase += hz;
                    if (phase >= RATE) phase -= RATE;
                    s = phase < RATE / 2 ? AMPLITUDE : static_cast<int16_t>(-AMPLITUDE);
                    last_sound = t;
                }
                buffer[n++] = s;
            }
            unsigned batch = n;
            const int16_t* p = buffer;
            while (n > 0) {
                snd_pcm_sframes_t w = snd_pcm_writei(pcm, p, n);
                if (w < 0) {
                    if (snd_pcm_recover(pcm, static_cast<int>(w), 1) < 0) {
                        failed = true;
                        break;
                    }
                    continue;
                }
                p += w;
                n -= static_cast<unsigned>(w);
            }
            frames += batch;
        }
        if (failed) {
            snd_pcm_close(pcm);
            std::lock_guard<std::mutex> g(sound.lock);
            sound.dead = true;
            sound.switches.clear();
            return;
        }
        if (quitting) {
            // The last tone (the click of the key that quit) plays to its end.
            snd_pcm_drain(pcm);
            drained = true;
            break;
        }
        if (!on && pending.empty() && now - LEAD_US - last_sound > TAIL_US) {
            // Only silence is left in the buffer: stop until the next tone.
            snd_pcm_drop(pcm);
            streaming = false;
        }
    }
    if (!drained) snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
}

} // namespace

void sound_start() {
    std::lock_guard<std::mutex> g(sound.lock);
    if (sound.running) return;
    sound.quit = false;
    sound.dead = false;
    sound.switches.clear();
    sound.running = true;
    sound.thread = std::thread(sound_thread);
}

void sound_set(bool on, uint32_t frequency_hz) {
    std::lock_guard<std::mutex> g(sound.lock);
    if (!sound.running || sound.dead) return;
    sound.switches.push_back(SpeakerSwitch{now_us(), on, frequency_hz});
    sound.wake.notify_one();
}

void sound_stop() {
    {
        std::lock_guard<std::mutex> g(sound.lock);
        if (!sound.running) return;
        sound.quit = true;
        sound.wake.notify_one();
    }
    sound.thread.join();
    std::lock_guard<std::mutex> g(sound.lock);
    sound.running = false;
}

} // namespace mk52
