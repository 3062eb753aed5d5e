// The host: what connects the emulated PC to a world. The terminal host shows
// video memory in a terminal and reads its keys; the headless host keeps a
// memory screen, scripted input and a virtual clock for the tests.
//
// The PC services (bios.h, dos.h, ports.h, mouse_driver.h, ...) call the
// installed host only for time, waiting, sound, the bell and standard output.
// Input reaches the PC the other way round: while the host waits it feeds
// console bytes and mouse reports through the entry points of pc.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mk52 {

class Host {
  public:
    virtual ~Host() = default;

    // Milliseconds since the PC was switched on (never decreases).
    virtual uint32_t now_ms() = 0;

    // Deliver pending input, then, if none was delivered, block until input
    // arrives or timeout_ms has passed (-1: no limit, 0: do not block). Before
    // blocking the host brings the display up to date. Never spins.
    virtual void wait_input(int32_t timeout_ms) = 0;

    // Block until now_ms() >= deadline_ms. Input that arrives meanwhile may be
    // delivered; it does not end the wait. Before blocking the host brings
    // the display up to date, as a PC shows video memory at once.
    virtual void sleep_until(uint32_t deadline_ms) = 0;

    // The PC speaker: on at frequency_hz, or off.
    virtual void speaker(bool on, uint32_t frequency_hz) = 0;

    // The console bell (DOS character 7).
    virtual void bell() = 0;

    // Text written to the standard output service (UTF-8).
    virtual void write_stdout(const char* text, std::size_t length) = 0;

    // Bring the display up to date with video memory and the cursor now.
    virtual void present() = 0;
};

// The host the PC services use. Before host_install() a plain host is in
// place: real clock, standard output to file descriptor 1, no input (waits
// just sleep), silence.
Host& host();

// Installs a host (nullptr puts the plain host back). The caller keeps
// ownership and keeps it alive while installed.
void host_install(Host* h);

} // namespace mk52
