/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm screen, so that tests
 * read cells instead of escape sequences. The program's output is read only inside pump, which the
 * waits and a blocked send call, so cell, row and screen show the state as of the last pump. The
 * answers libvterm gives to the program's queries travel back through reply and send. start must
 * come first, since it creates the screen that the readers use.
 */
#include "tests/e2e/pty_session.h"

#include "platform/glyphs.h"

#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mk52 {

namespace {

using Clock = std::chrono::steady_clock;

// The property decides which member of the value union is valid: the mouse mode is a number, the
// other two are booleans.
int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE || prop == VTERM_PROP_ALTSCREEN)
        s->set_prop(prop, val->boolean);
    else if (prop == VTERM_PROP_MOUSE)
        s->set_prop(prop, val->number);
    return 1;
}

void on_output(const char* bytes, size_t len, void* user) {
    static_cast<PtySession*>(user)->reply(bytes, len);
}

int on_bell(void* user) {
    static_cast<PtySession*>(user)->ring();
    return 1;
}

const VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, on_settermprop, on_bell, nullptr, nullptr, nullptr,
};

// -1 stands for the terminal's default colour, tested first. Direct colours start at 1000, clear
// of the palette's 0 to 255: red 1, green 2, blue 3 gives 1000 + 66051 = 67051.
int colour_index(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return 1000 + (c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue); // direct colour, not expected
}

} // namespace

void PtySession::set_prop(int prop, int value) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
        cursor_visible_ = value != 0;
    else if (prop == VTERM_PROP_ALTSCREEN)
        alternate_screen_ = value != 0;
    else if (prop == VTERM_PROP_MOUSE)
        mouse_mode_ = value;
}

void PtySession::reply(const char* bytes, std::size_t length) {
    send(std::string_view(bytes, length));
}

bool PtySession::start(const std::string& program, const PtyOptions& options) {
    rows_ = options.rows;
    columns_ = options.columns;
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, on_output, this);
    vts_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(vts_, &screen_callbacks, this);
    vterm_screen_enable_altscreen(vts_, 1);
    vterm_screen_reset(vts_, 1);
    // Goes to the emulated screen alone, before the program exists, and is not counted in
    // bytes_received_ or kept in output_.
    if (!options.shown_before.empty())
        vterm_input_write(vt_, options.shown_before.data(), options.shown_before.size());

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(columns_);
    // The argument vector is made before the fork: the child only execs.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : options.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid < 0) return false;
    if (pid == 0) {
        // The child leaves with _exit, so it neither runs the test process's exit handlers nor
        // flushes its copied stdio buffers. 126 marks a failed preparation, 127 a failed exec.
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
        for (const std::string& e : options.environment)
            putenv(strdup(e.c_str()));
        // Only descriptor 1 is redirected; standard input and standard error stay on the
        // pseudo-terminal.
        if (!options.stdout_path.empty()) {
            int fd = ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
            ::close(fd);
        }
        // Here the forked child plays the shell: it runs the program as a job in a process group
        // of its own and passes its status on. pid_ is then this go-between, not the program.
        if (options.as_job) {
            pid_t job = fork();
            if (job == 0) {
                // Both parent and child set the group, so it exists whichever of them runs first.
                setpgid(0, 0);
                ::signal(SIGTTOU, SIG_IGN); // taking the foreground from the background
                tcsetpgrp(0, getpid());
                ::signal(SIGTTOU, SIG_DFL);
                // An ignored signal stays ignored across exec, which is why SIGTTOU has its
                // default action back by now.
                execv(program.c_str(), argv.data());
                _exit(127);
            }
            if (job < 0) _exit(126);
            setpgid(job, job);
            int status = 0;
            while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
            // Death by a signal is reported as a shell does: SIGTERM (15) gives 143.
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    pid_ = pid;
    // With this end held open, the terminal outlives the program, so its modes can still be read
    // after the exit. O_NOCTTY keeps it from becoming the test process's controlling terminal.
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    int flags = fcntl(master_, F_GETFL);
    // Non-blocking, so that a full input queue gives send an EAGAIN instead of hanging the test.
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    return true;
}

PtySession::~PtySession() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (vt_ != nullptr) vterm_free(vt_);
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            // The program may itself be stuck writing output nobody reads; taking that output lets
            // it get back to reading its input.
            pump(5);
            continue;
        }
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads for ms milliseconds in all; arriving output does not extend the time, but what is already
// waiting is drained even past the end. pump(0) therefore takes what is there and returns.
void PtySession::pump(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (left < 0) left = 0;
        pollfd p{master_, POLLIN, 0};
        int r = ::poll(&p, 1, left);
        if (r > 0 && (p.revents & POLLIN)) {
            char buffer[8192];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                bytes_received_ += static_cast<std::size_t>(n);
                output_.append(buffer, static_cast<std::size_t>(n));
                vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
                continue;
            }
        }
        if (left == 0) return;
        if (r == 0) return;
    }
}

// The condition is tested before the clock, so it is tried at least once, and once more after the
// last pump.
bool PtySession::wait_for(const std::function<bool()>& condition, int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (Clock::now() >= end) return false;
        pump(20);
    }
    return true;
}

bool PtySession::wait_text(const std::string& text, int timeout_ms) {
    return wait_for([&] { return screen().find(text) != std::string::npos; }, timeout_ms);
}

// Returns after a stretch of quiet_ms without a byte, or when timeout_ms has passed. The clock is
// checked only between stretches, so the last one may run over.
void PtySession::settle(int quiet_ms, int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
        std::size_t before = bytes_received_;
        pump(quiet_ms);
        if (bytes_received_ == before) return;
    }
}

TermCell PtySession::cell(int r, int c) const {
    TermCell out;
    VTermScreenCell cell{};
    VTermPos pos{r, c};
    if (vterm_screen_get_cell(vts_, pos, &cell) == 0) return out;
    // A cell can hold a base character with combining marks; all of them go into its text.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        append_utf8(out.text, cell.chars[i]);
    // A blank cell holds no character; the space keeps the columns of row aligned.
    if (out.text.empty()) out.text = " ";
    out.fg = colour_index(cell.fg, true);
    out.bg = colour_index(cell.bg, false);
    out.bold = cell.attrs.bold != 0;
    out.blink = cell.attrs.blink != 0;
    return out;
}

std::string PtySession::row(int r) const {
    std::string line;
    for (int c = 0; c < columns_; ++c)
        line += cell(r, c).text;
    return line;
}

std::string PtySession::screen() const {
    std::string all;
    for (int r = 0; r < rows_; ++r) {
        if (r > 0) all += '\n';
        all += row(r);
    }
    return all;
}

void PtySession::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws); // the program gets SIGWINCH
}

// Returns the raw waitpid status, to be read with WIFEXITED and its kin, or -1 on timeout. Pumping
// between the checks keeps a program with much left to write from blocking before its exit.
int PtySession::wait_exit(int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (pid_ > 0) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // The process is reaped and its number may be reused, so neither signal nor the
            // destructor may kill it any more.
            pid_ = -1;
            status_ = status;
            break;
        }
        if (Clock::now() >= end) return -1;
        pump(10);
    }
    pump(50); // what it wrote last
    return status_;
}

void PtySession::signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

// Reaches the whole foreground group, as a key such as Ctrl-C does. With as_job that is the
// program's group, whereas signal reaches only the go-between.
void PtySession::signal_foreground(int sig) {
    pid_t group = tcgetpgrp(master_);
    if (group > 0) kill(-group, sig);
}

termios PtySession::modes() const {
    termios t{};
    tcgetattr(slave_ >= 0 ? slave_ : master_, &t);
    return t;
}

void PtySession::set_modes(const termios& t) {
    if (slave_ >= 0) tcsetattr(slave_, TCSANOW, &t);
}

// Writes to the program's side of the terminal, so the bytes arrive in pump mixed with its own
// output, as from another process on the same terminal.
void PtySession::write_as_other(std::string_view bytes) {
    if (slave_ < 0) return;
    while (!bytes.empty()) {
        ssize_t n = ::write(slave_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

TempDirectory::TempDirectory() {
    char pattern[] = "/tmp/mk52-e2e-XXXXXX";
    char* p = mkdtemp(pattern);
    // An empty path tells of the failure, and the destructor then removes nothing.
    path = p != nullptr ? p : "";
}

TempDirectory::~TempDirectory() {
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

} // namespace mk52
