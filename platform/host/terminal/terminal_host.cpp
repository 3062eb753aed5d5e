#include "platform/host/terminal/terminal_host.h"

#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/host/pc.h"
#include "platform/host/pc_keys.h"
#include "platform/host/terminal/input_decoder.h"
#include "platform/host/terminal/stdout_queue.h"
#include "platform/host/terminal/terminal_internal.h"
#include "platform/mouse_driver.h"
#include "platform/video_memory.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace mk52 {

namespace {

// A lone Esc is told from the start of a key's sequence by the pause after it.
// Esc quits, losing the calculator's state, so the pause is long enough for a
// sequence cut on a slow link to arrive whole.
constexpr int ESCAPE_DELAY_MS = 100;
// Standard output kept while it cannot be shown: the newest part of it, in
// whole lines; those dropped are counted in one line before the rest.
constexpr std::size_t LOG_KEEP_BYTES = 64 * 1024;
// At exit, how long a pipe's reader is given to take what is still queued.
constexpr int STDOUT_DRAIN_MS = 2000;
constexpr std::size_t LOG_SHOWN_LINES = 200;

class TerminalHost final : public Host {
  public:
    uint32_t now_ms() override;
    void wait_input(int32_t timeout_ms) override;
    void sleep_until(uint32_t deadline_ms) override;
    void speaker(bool on, uint32_t frequency_hz) override { sound_set(on, frequency_hz); }
    void bell() override { screen_bell(); }
    void write_stdout(const char* text, std::size_t length) override;
    void present() override;
};

struct TerminalState {
    bool open = false;
    int in_fd = -1;
    int out_fd = -1;
    int own_fd = -1; // /dev/tty when standard input/output are not the terminal
    bool ui_is_stdout = false;
    int wake[2] = {-1, -1}; // self-pipe: signal handlers wake the poll
    termios saved{};
    bool have_saved = false;
    termios raw{}; // the modes the program runs in
    bool have_raw = false;
    InputDecoder decoder;
    std::deque<TermEvent> events; // decoded, not yet handed to the PC
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point escape_since;
    std::string log;          // standard output kept for the end
    uint64_t log_dropped = 0; // lines cut from its start
    StdoutQueue out_queue;    // standard output elsewhere, never blocking
    std::vector<std::string> log_lines;
    std::string log_partial;
    uint32_t log_generation = 0;
    int mouse_column = -1, mouse_row = -1;
    TerminalHost host;
};

TerminalState term;

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

bool same_file(int a, int b) {
    struct stat sa = {};
    struct stat sb = {};
    if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && sa.st_rdev == sb.st_rdev;
}

void deliver_key(int16_t key) {
    if (key >= 0x100) {
        console_feed(0);
        console_feed(static_cast<uint8_t>(key & 0xFF));
    } else {
        console_feed(static_cast<uint8_t>(key));
    }
}

// A terminal mouse report as the driver would see it: cells become pixels,
// a press or release somewhere new is a move there first. Returns 0 when
// nothing reached the driver, 1 for a move, 2 for a button report.
int deliver_mouse(const TermEvent& e) {
    bool inside = e.column < SCREEN_COLUMNS && e.row < SCREEN_ROWS;
    if (!inside && e.action != MouseAction::Motion) return 0; // clicks on the kept output lines
    int column = e.column < SCREEN_COLUMNS ? e.column : SCREEN_COLUMNS - 1;
    int row = e.row < SCREEN_ROWS ? e.row : SCREEN_ROWS - 1;
    int x = column * CELL_WIDTH, y = row * cell_height();
    int delivered = 0;
    if (column != term.mouse_column || row != term.mouse_row) {
        term.mouse_column = column;
        term.mouse_row = row;
        mouse_driver_deliver(MOUSE_MOVED, x, y);
        delivered = 1;
    }
    uint16_t conditions = 0;
    if (e.action == MouseAction::Press) {
        if (e.button == MouseButton::Left)
            conditions = MOUSE_LEFT_PRESSED;
        else if (e.button == MouseButton::Right)
            conditions = MOUSE_RIGHT_PRESSED;
    } else if (e.action == MouseAction::Release) {
        if (e.button == MouseButton::Left)
            conditions = MOUSE_LEFT_RELEASED;
        else if (e.button == MouseButton::Right)
            conditions = MOUSE_RIGHT_RELEASED;
    }
    if (conditions != 0) {
        mouse_driver_deliver(conditions, x, y);
        delivered = 2;
    }
    return delivered;
}

// Hands decoded input to the PC in order. A button report ends the batch:
// on the PC press and release come as separate interrupts with the program
// running in between, and a reader that takes one report per look must see
// the release after its look at the press. A pasted key ends it too: a
// paste reaches the PC one key per look, the rest staying here, where an Esc
// typed meanwhile can still overtake it (take_decoded).
bool deliver_events() {
    bool delivered = false;
    bool refused = false;
    std::size_t i = 0;
    for (; i < term.events.size(); ++i) {
        const TermEvent& e = term.events[i];
        // While the size notice hides the face, what is typed or clicked
        // would act on a face nobody sees: it is thrown away, with the bell
        // for keys. Esc still reaches the program, so it can be left.
        if (screen_too_small() && !(e.kind == TermEvent::Kind::Key && e.key == PC_ESC)) {
            if (e.kind == TermEvent::Kind::Key) refused = true;
            continue;
        }
        if (e.kind == TermEvent::Kind::Key) {
            deliver_key(e.key);
            delivered = true;
            if (e.pasted) {
                ++i;
                break;
            }
            continue;
        }
        int m = deliver_mouse(e);
        if (m != 0) delivered = true;
        if (m == 2) {
            ++i;
            break;
        }
    }
    term.events.erase(term.events.begin(), term.events.begin() + static_cast<long>(i));
    if (refused) screen_bell(); // once for the batch: a paste is one mistake
    return delivered;
}

void handle_resize() {
    winsize ws{};
    if (ioctl(term.out_fd, TIOCGWINSZ, &ws) == 0)
        screen_resize(ws.ws_row, ws.ws_col);
    else
        screen_resize(0, 0);
}

// The terminal went away (hang-up, closed pseudo-terminal): nobody can use
// the program any more, so it ends as a hang-up ends it.
[[noreturn]] void terminal_lost() {
    terminal_close();
    std::_Exit(129);
}

// Queues newly decoded input. An Esc typed while pasted keys still wait
// cancels the rest of the paste and so acts at once, as it would have
// without the paste in the way.
void take_decoded(std::vector<TermEvent>& fresh) {
    for (std::size_t i = fresh.size(); i-- > 0;) {
        const TermEvent& e = fresh[i];
        if (e.kind != TermEvent::Kind::Key || e.key != PC_ESC || e.pasted) continue;
        auto pasted = [](const TermEvent& x) { return x.kind == TermEvent::Kind::Key && x.pasted; };
        term.events.erase(std::remove_if(term.events.begin(), term.events.end(), pasted),
                          term.events.end());
        fresh.erase(std::remove_if(fresh.begin(), fresh.begin() + static_cast<long>(i), pasted),
                    fresh.begin() + static_cast<long>(i));
        break;
    }
    term.events.insert(term.events.end(), fresh.begin(), fresh.end());
    fresh.clear();
}

// Reads what the terminal has sent and decodes it. True when a key or mouse
// report was delivered to the PC. The terminal is in non-blocking read mode
// (VMIN = VTIME = 0), so a read with nothing waiting returns 0 at once.
bool read_terminal() {
    uint8_t buffer[4096];
    bool delivered = false;
    for (;;) {
        ssize_t n = ::read(term.in_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0) terminal_lost();
        if (n == 0) break;
        bool queued = !term.events.empty();
        std::vector<TermEvent> fresh;
        decoder_feed(term.decoder, buffer, static_cast<std::size_t>(n), fresh);
        take_decoded(fresh);
        term.escape_since = std::chrono::steady_clock::now();
        if (!queued && deliver_events()) delivered = true;
        if (static_cast<std::size_t>(n) < sizeof buffer) break;
    }
    return delivered;
}

// What the signal handlers noticed: a continue after a suspension, a new
// size. Also looked at between waits, so a long run redraws too.
void take_signals() {
    bool redraw = false;
    if (signals_take_resume()) {
        if (term.have_raw) tcsetattr(term.in_fd, TCSANOW, &term.raw);
        screen_resume();
        redraw = true;
    }
    if (signals_take_resize()) redraw = true;
    if (redraw) {
        handle_resize(); // the size may have changed while we were stopped
        term.host.present();
    }
}

void drain_wake() {
    char buffer[64];
    while (::read(term.wake[0], buffer, sizeof buffer) > 0) {
    }
    take_signals();
}

// A lone Esc whose delay has run out becomes the key. True when input was
// delivered.
bool escape_timed_out() {
    if (!decoder_waiting(term.decoder) ||
        std::chrono::steady_clock::now() <
            term.escape_since + std::chrono::milliseconds(ESCAPE_DELAY_MS))
        return false;
    std::vector<TermEvent> fresh;
    decoder_timeout(term.decoder, fresh);
    take_decoded(fresh);
    return deliver_events();
}

// Milliseconds to t, rounded up so a poll does not wake just before it.
int ms_until(std::chrono::steady_clock::time_point t) {
    auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(t - std::chrono::steady_clock::now())
            .count();
    if (us <= 0) return 0;
    auto ms = (us + 999) / 1000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

// Waits for terminal input or a signal, at most until deadline (none: no
// limit). True when input was delivered.
bool pump(bool has_deadline, std::chrono::steady_clock::time_point deadline, bool stop_on_input) {
    for (;;) {
        int timeout = -1;
        if (has_deadline) timeout = ms_until(deadline);
        auto escape_at = term.escape_since + std::chrono::milliseconds(ESCAPE_DELAY_MS);
        if (decoder_waiting(term.decoder)) {
            int e = ms_until(escape_at);
            if (timeout < 0 || e < timeout) timeout = e;
        }
        if (has_deadline && std::chrono::steady_clock::now() >= deadline &&
            !decoder_waiting(term.decoder))
            return false;
        // Standard output waiting for its reader goes on when it reads.
        const int out_fd = term.out_queue.pending() ? term.out_queue.fd() : -1;
        pollfd fds[3] = {{term.in_fd, POLLIN, 0}, {term.wake[0], POLLIN, 0}, {out_fd, POLLOUT, 0}};
        int r = ::poll(fds, 3, timeout);
        if (r < 0 && errno != EINTR) return false;
        bool delivered = false;
        if (r > 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) term.out_queue.flush();
        if (r > 0 && (fds[1].revents & POLLIN)) drain_wake();
        if (r > 0 && (fds[0].revents & POLLIN)) delivered = read_terminal();
        // A hung-up terminal can report itself readable too, with reads that
        // return nothing: polling on would spin.
        if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) terminal_lost();
        if (escape_timed_out()) delivered = true;
        if (delivered && stop_on_input) return true;
        if (has_deadline && std::chrono::steady_clock::now() >= deadline) {
            if (!decoder_waiting(term.decoder)) return delivered;
            // An Esc pending at the deadline waits for its delay to run out.
        }
    }
}

void append_log(const char* text, std::size_t length) {
    term.log.append(text, length);
    if (term.log.size() > LOG_KEEP_BYTES * 2) {
        // Cut at a line's end, so that the printout starts with a whole line.
        std::size_t cut = term.log.find('\n', term.log.size() - LOG_KEEP_BYTES - 1);
        cut = cut == std::string::npos ? term.log.size() - LOG_KEEP_BYTES : cut + 1;
        for (std::size_t i = 0; i < cut; ++i)
            if (term.log[i] == '\n') ++term.log_dropped;
        term.log.erase(0, cut);
    }
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\n') {
            term.log_lines.push_back(term.log_partial);
            term.log_partial.clear();
        } else if (c != '\r' && (static_cast<unsigned char>(c) >= 0x20 || c == '\t')) {
            term.log_partial += c == '\t' ? ' ' : c;
        }
    }
    if (term.log_lines.size() > LOG_SHOWN_LINES)
        term.log_lines.erase(term.log_lines.begin(),
                             term.log_lines.begin() +
                                 static_cast<long>(term.log_lines.size() - LOG_SHOWN_LINES));
    ++term.log_generation;
}

uint32_t TerminalHost::now_ms() {
    auto d = std::chrono::steady_clock::now() - term.start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

} // namespace

void TerminalHost::present() {
    if (!term.open) return;
    if (term.log_partial.empty()) {
        screen_present(term.log_lines, term.log_generation);
    } else {
        std::vector<std::string> lines = term.log_lines;
        lines.push_back(term.log_partial);
        screen_present(lines, term.log_generation);
    }
}

void TerminalHost::wait_input(int32_t timeout_ms) {
    if (!term.open) return;
    take_signals();
    present();
    // Input decoded earlier and held back comes first. That may be a paste
    // handed over key by key: the terminal is read on meanwhile, so that an
    // Esc typed during it is seen at once and overtakes the rest.
    if (!term.events.empty()) {
        read_terminal();
        if (escape_timed_out() || deliver_events()) return;
    }
    if (read_terminal()) return;
    // A caller that only looks (a run checking for keys) gets an Esc too.
    if (escape_timed_out()) return;
    if (timeout_ms == 0) return;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    pump(timeout_ms >= 0, deadline, true);
}

void TerminalHost::sleep_until(uint32_t deadline_ms) {
    int32_t left = static_cast<int32_t>(deadline_ms - now_ms());
    if (left <= 0) return;
    if (!term.open) {
        usleep(static_cast<useconds_t>(left) * 1000);
        return;
    }
    present();
    auto deadline = term.start + std::chrono::milliseconds(deadline_ms);
    pump(true, deadline, false);
}

void TerminalHost::write_stdout(const char* text, std::size_t length) {
    if (term.open && term.ui_is_stdout)
        append_log(text, length);
    else if (term.open)
        term.out_queue.write(text, length);
    else
        write_all(1, text, length);
}

int terminal_open(const MachineConfig& config) {
    if (term.open) return 0;
    // Glyphs are drawn as Unicode: a locale without UTF-8 would turn the
    // face into question marks, so fall back to one that has it. Only the
    // character type is taken from the user: numbers are read and written in
    // the calculator's own notation, whatever the user's decimal point.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
        std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        std::setlocale(LC_CTYPE, "en_US.UTF-8");

    term.in_fd = term.out_fd = term.own_fd = -1;
    if (isatty(0) && isatty(1) && same_file(0, 1)) {
        term.in_fd = 0;
        term.out_fd = 1;
    } else {
        term.own_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (term.own_fd < 0) {
            std::fprintf(stderr, "mk52: needs a terminal to run in\n");
            return 1;
        }
        term.in_fd = term.out_fd = term.own_fd;
    }
    // A terminal the face cannot be drawn on is refused before anything is
    // sent to it or its modes are touched.
    std::string refusal = terminal_refusal(term.out_fd);
    if (!refusal.empty()) {
        const char* type = std::getenv("TERM");
        std::fprintf(stderr, "mk52: cannot use this terminal (TERM=%s): %s\n", type ? type : "",
                     refusal.c_str());
        if (term.own_fd >= 0) ::close(term.own_fd);
        term.own_fd = -1;
        return 1;
    }
    // Any terminal on descriptor 1 is taken for the one the face is on: text
    // written to it straight would land on the face.
    term.ui_is_stdout = isatty(1) != 0;
    term.have_saved = tcgetattr(term.in_fd, &term.saved) == 0;
    if (pipe2(term.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "mk52: %s\n", std::strerror(errno));
        return 1;
    }
    // Our handlers go in before curses starts, so curses leaves the signals
    // to us.
    signals_install(term.out_fd, term.wake[1]);
    if (term.have_saved) signals_save_modes(term.saved);
    if (!screen_open(term.in_fd, term.out_fd)) {
        signals_remove();
        std::fprintf(stderr, "mk52: cannot use this terminal (TERM=%s)\n",
                     std::getenv("TERM") ? std::getenv("TERM") : "");
        ::close(term.wake[0]);
        ::close(term.wake[1]);
        if (term.own_fd >= 0) ::close(term.own_fd);
        return 1;
    }
    // Every byte as typed: no signals from Ctrl+C (the PC reads it as 3), no
    // flow control, no line ending translation; reads never block, poll
    // does the waiting.
    termios raw{};
    if (tcgetattr(term.in_fd, &raw) == 0) {
        raw.c_iflag &=
            ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK);
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(term.in_fd, TCSANOW, &raw);
        term.raw = raw;
        term.have_raw = true;
    }
    signals_set_restore(screen_restore_sequence());
    decoder_reset(term.decoder);
    term.events.clear();
    term.log.clear();
    term.log_dropped = 0;
    if (!term.ui_is_stdout) term.out_queue.open(1);
    term.log_lines.clear();
    term.log_partial.clear();
    term.mouse_column = term.mouse_row = -1;
    term.start = std::chrono::steady_clock::now();
    term.open = true;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(terminal_close); // mk52 ends a video layer fault with exit(1)
    }
    machine_reset(config);
    host_install(&term.host);
    handle_resize();
    sound_start();
    return 0;
}

void terminal_close() {
    if (!term.open) return;
    term.open = false;
    sound_stop();
    if (&host() == &term.host) host_install(nullptr);
    screen_close();
    if (term.have_saved) tcsetattr(term.in_fd, TCSADRAIN, &term.saved);
    // Still with SIGPIPE ignored: a reader that has gone only drops lines.
    term.out_queue.drain(STDOUT_DRAIN_MS);
    term.out_queue.close();
    if (term.ui_is_stdout && term.log_dropped > 0) {
        const std::string notice = dropped_lines_notice(term.log_dropped);
        write_all(1, notice.data(), notice.size());
    }
    term.log_dropped = 0;
    signals_remove();
    ::close(term.wake[0]);
    ::close(term.wake[1]);
    if (term.own_fd >= 0) ::close(term.own_fd);
    term.own_fd = -1;
    // What the program wrote to standard output while the face covered the
    // terminal, now that it can be read.
    if (term.ui_is_stdout && !term.log.empty()) write_all(1, term.log.data(), term.log.size());
    term.log.clear();
}

} // namespace mk52
