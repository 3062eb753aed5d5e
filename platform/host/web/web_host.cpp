#include "platform/host/web/web_host.h"

#include "platform/glyphs.h"
#include "platform/host/host.h"
#include "platform/host/pc.h"
#include "platform/host/web/web_font.h"
#include "platform/host/web/web_input.h"
#include "platform/host/web/web_screen.h"

#include <emscripten.h>

#include <cstring>
#include <string>
#include <unistd.h>

namespace mk52 {

namespace {

// The bodies below are the page's JavaScript, not C++.
// clang-format off
// --- The page's side (the page's script keeps the queue and the timers) ---

// The oldest pending event: 0 none, 1 a key (its name into key, ctrl, alt and
// shift into num[0..2]), 2 a pointer event (kind, button, x, y, scale into
// num[0..4]).
EM_JS(int, page_take_event, (char* key, int key_size, double* num), {
    const e = Module.mk52.events.shift();
    if (!e) return 0;
    if (e.type === 'key') {
        stringToUTF8(e.key, key, key_size);
        HEAPF64[(num >> 3) + 0] = e.ctrl ? 1 : 0;
        HEAPF64[(num >> 3) + 1] = e.alt ? 1 : 0;
        HEAPF64[(num >> 3) + 2] = e.shift ? 1 : 0;
        return 1;
    }
    HEAPF64[(num >> 3) + 0] = e.kind;
    HEAPF64[(num >> 3) + 1] = e.button;
    HEAPF64[(num >> 3) + 2] = e.x;
    HEAPF64[(num >> 3) + 3] = e.y;
    HEAPF64[(num >> 3) + 4] = e.scale;
    return 2;
});

// Suspends until an event or a blink tick arrives, or timeout_ms has passed
// (-1: no limit). No timer runs for a wait without a limit.
EM_ASYNC_JS(void, page_wait, (int timeout_ms), {
    if (Module.mk52.events.length > 0) return;
    // The first wait for a key with the face complete: how long the page
    // took to come up (the benchmark reads it).
    if (timeout_ms < 0 && Module.mk52.readyAt === undefined) Module.mk52.readyAt = performance.now();
    await new Promise((resolve) => {
        let timer = 0;
        Module.mk52.wake = () => {
            if (timer) clearTimeout(timer);
            Module.mk52.wake = null;
            resolve();
        };
        if (timeout_ms >= 0) timer = setTimeout(Module.mk52.wake, timeout_ms);
    });
});

// Lets the browser run its tasks (events, drawing) once, without the clamping
// of timers.
EM_ASYNC_JS(void, page_yield, (), {
    await new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
});

// Suspends for ms milliseconds whatever arrives meanwhile (it stays queued).
EM_ASYNC_JS(void, page_sleep, (int ms), {
    const started = performance.now();
    await new Promise((resolve) => setTimeout(resolve, ms));
    Module.mk52.sleptMs += performance.now() - started;
});

EM_JS(int, page_blink_ticks, (), { return Module.mk52.blinkTicks; });
EM_JS(void, page_set_blink, (int on), { Module.mk52.setBlink(on !== 0); });
EM_JS(void, page_put_pixels, (const uint32_t* pixels, int x, int y, int w, int h, int cursor),
      { Module.mk52.putPixels(HEAPU8.buffer, pixels, x, y, w, h, cursor !== 0); });
EM_JS(void, page_speaker, (int on, int hz), { Module.mk52.speaker(on !== 0, hz); });
EM_JS(void, page_bell, (), { Module.mk52.bell(); });
EM_JS(void, page_stdout, (const char* text, int length),
      { Module.mk52.stdout(UTF8ToString(text, length)); });
EM_JS(void, page_state, (const char* state), { Module.mk52.setState(UTF8ToString(state)); });

// The stored files into the directory (the page's storage, one record a
// file: page_storage.js).
EM_ASYNC_JS(void, page_files_mount, (), { await Module.mk52.storage.open(); });

// What the program changed in the files, stored; waits for the storage.
EM_ASYNC_JS(void, page_files_store, (), { await Module.mk52.storage.commit(); });

// The text screen as characters, row after row (for the screen reader and
// the copy of X).
EM_JS(void, page_screen_text, (const char* text), { Module.mk52.screenText(UTF8ToString(text)); });

// clang-format on

constexpr const char* FILES_DIR = "/mk52"; // as page.FILES

class WebHost final : public Host {
  public:
    uint32_t now_ms() override { return static_cast<uint32_t>(emscripten_get_now() - start_); }
    void wait_input(int32_t timeout_ms) override;
    void sleep_until(uint32_t deadline_ms) override;
    void speaker(bool on, uint32_t frequency_hz) override {
        page_speaker(on ? 1 : 0, static_cast<int>(frequency_hz));
    }
    void bell() override { page_bell(); }
    void write_stdout(const char* text, std::size_t length) override {
        page_stdout(text, static_cast<int>(length));
    }
    void present() override;

    void reset() {
        start_ = emscripten_get_now();
        screen_.valid = false;
        blink_timer_ = false;
        stored_changes_ = file_change_count();
    }
    void store_files();
    WebScreen& screen() { return screen_; }

  private:
    bool deliver();
    void wait_page(int32_t timeout_ms);

    static constexpr double RUN_TURN_MS = 10;

    double start_ = 0;
    double last_turn_ = 0;
    WebScreen screen_;
    bool blink_timer_ = false;
    uint32_t stored_changes_ = 0;
};

WebHost web_host;
bool files_open = false;

// The screen's characters as UTF-8 text, 25 rows of 80 with a line feed
// after each.
void send_text(const uint8_t* cells) {
    std::string text;
    text.reserve(81 * 25 * 2);
    std::string row(80, ' ');
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            const uint8_t b = cells[(r * 80 + c) * 2];
            row[c] = b < 0x20 ? ' ' : static_cast<char>(b); // the pictures 00h-1Fh: no text
        }
        text += cp866_to_utf8(row);
        text += '\n';
    }
    page_screen_text(text.c_str());
}

void WebHost::present() {
    ScreenInput in;
    in.cells = video_display_cells();
    in.font = vga_plane(2);
    in.char_height = cell_height();
    uint8_t row = 0, col = 0;
    bios_get_cursor(row, col);
    in.cursor_visible = bios_cursor_visible();
    in.cursor_row = row;
    in.cursor_col = col;
    const int ticks = page_blink_ticks();
    in.cursor_on = (ticks & 1) == 0;
    in.blink_on = (ticks & 2) == 0;
    const DirtyRect d = web_screen_render(screen_, in);
    if (!d.empty()) {
        // The text first: what the paint calls on the page read it.
        send_text(in.cells);
        page_put_pixels(screen_.pixels, d.x, d.y, d.width, d.height, in.cursor_visible ? 1 : 0);
    }
    const bool blinks = web_screen_blinks(in);
    if (blinks != blink_timer_) {
        blink_timer_ = blinks;
        page_set_blink(blinks ? 1 : 0);
    }
}

void WebHost::store_files() {
    if (!files_open || file_change_count() == stored_changes_) return;
    stored_changes_ = file_change_count();
    page_files_store();
}

// Hands the oldest page events to the PC. A button report ends the batch, as
// on the PC press and release come as separate interrupts with the program
// running in between. True when something reached the PC.
bool WebHost::deliver() {
    bool delivered = false;
    char key[64];
    double num[5];
    for (;;) {
        const int kind = page_take_event(key, sizeof key, num);
        if (kind == 0) return delivered;
        if (kind == 1) {
            WebKey k{key, num[0] != 0, num[1] != 0, num[2] != 0};
            for (uint8_t b : web_key_bytes(k)) {
                console_feed(b);
                delivered = true;
            }
            continue;
        }
        WebPointer p;
        p.kind = static_cast<WebPointer::Kind>(static_cast<int>(num[0]));
        p.button = static_cast<int>(num[1]);
        p.x = num[2];
        p.y = num[3];
        p.scale = num[4];
        MouseReport r;
        if (!web_mouse_report(p, r)) continue;
        mouse_driver_deliver(r.conditions, r.x, r.y);
        delivered = true;
        if (r.conditions != 0) return true;
    }
}

void WebHost::wait_page(int32_t timeout_ms) {
    const int ticks = page_blink_ticks();
    page_wait(timeout_ms);
    if (page_blink_ticks() != ticks) present();
}

void WebHost::wait_input(int32_t timeout_ms) {
    if (timeout_ms == 0) {
        // A look at the keyboard during a run. The page gets its turn (its
        // events, a paint) once about every 10 ms of running, not at every
        // look: each turn costs the run far more than the look itself.
        const double now = emscripten_get_now();
        if (now - last_turn_ < RUN_TURN_MS) return;
        last_turn_ = now;
        store_files();
        present();
        page_yield();
        deliver();
        return;
    }
    // What the program wrote is stored before it reads its next key.
    store_files();
    present();
    if (deliver()) return;
    const uint32_t deadline = now_ms() + static_cast<uint32_t>(timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        int32_t left = -1;
        if (timeout_ms > 0) {
            left = static_cast<int32_t>(deadline - now_ms());
            if (left <= 0) return;
        }
        wait_page(left);
        if (deliver()) return;
    }
}

void WebHost::sleep_until(uint32_t deadline_ms) {
    present();
    for (;;) {
        const int32_t left = static_cast<int32_t>(deadline_ms - now_ms());
        if (left <= 0) return;
        page_sleep(left);
    }
}

MachineConfig web_machine() {
    MachineConfig c;
    c.adapter = Adapter::Vga;
    c.ega_switches = 0x09; // colour monitor switches: the colour scheme
    c.char_height = 16;
    c.font = VGA_FONT;
    return c;
}

} // namespace

void web_files_open() {
    if (files_open) return;
    page_files_mount();
    if (::chdir(FILES_DIR) == 0) files_open = true;
}

void web_open() {
    machine_reset(web_machine());
    web_host.reset();
    host_install(&web_host);
    page_state("on");
}

void web_close() {
    web_host.store_files();
    web_host.speaker(false, 0);
    if (&host() == &web_host) host_install(nullptr);
}

void web_wait_switch_on() {
    static const std::string line =
        utf8_to_cp866("Калькулятор выключен. Клавиша или щелчок мышью включает его снова.");
    const DirtyRect d = web_screen_message(web_host.screen(), VGA_FONT, line.c_str(), 12);
    page_put_pixels(web_host.screen().pixels, d.x, d.y, d.width, d.height, 0);
    page_set_blink(0);
    page_state("off");
    // Whatever was typed before the screen went off does not count.
    char key[64];
    double num[5];
    while (page_take_event(key, sizeof key, num) != 0) {
    }
    for (;;) {
        page_wait(-1);
        bool on = false;
        int kind;
        while ((kind = page_take_event(key, sizeof key, num)) != 0)
            if (kind == 1 || static_cast<int>(num[0]) == WebPointer::Press) on = true;
        if (on) return;
    }
}

} // namespace mk52
