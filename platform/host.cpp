/*
 * Hands out one process-wide host through a single pointer, falling back to a built-in static
 * object while that pointer is null, so host() can be called at any time. The fallback counts time
 * from its own construction and sleeps the calling thread for waits. Installing replaces the
 * pointer without locking or taking ownership.
 */
#include "platform/host/host.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace mk52 {

namespace {

// The host in place before any other is installed: a real clock, standard
// output to descriptor 1, no input and no sound.
class PlainHost final : public Host {
  public:
    uint32_t now_ms() override {
        auto d = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    void wait_input(int32_t timeout_ms) override {
        if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    }
    void sleep_until(uint32_t deadline_ms) override {
        uint32_t now = now_ms();
        // Reading the difference as signed keeps the test right when the counter wraps: deadline 5
        // at time FFFFFFFBh is 10 ms ahead.
        if (static_cast<int32_t>(deadline_ms - now) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(deadline_ms - now));
    }
    void speaker(bool, uint32_t) override {}
    void bell() override {}
    void write_stdout(const char* text, std::size_t length) override {
        // write() may take only part of the text; an error or zero drops the rest.
        while (length > 0) {
            ssize_t n = ::write(1, text, length);
            if (n <= 0) return;
            text += n;
            length -= static_cast<std::size_t>(n);
        }
    }
    void present() override {}

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

PlainHost plain_host;
Host* installed = nullptr;

} // namespace

Host& host() {
    return installed != nullptr ? *installed : plain_host;
}

void host_install(Host* h) {
    installed = h;
}

} // namespace mk52
