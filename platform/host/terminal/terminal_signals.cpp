// Signals that end the program put the terminal back first: the restore
// bytes and the saved modes are prepared in advance, because a handler may
// only use async-signal-safe calls (write, tcsetattr).
#include "platform/host/terminal/terminal_internal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace mk52 {

namespace {

constexpr std::size_t RESTORE_MAX = 256;
// Every signal whose default action ends the program (the profiling timer
// aside): a stray kill must not leave the terminal raw.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT,  SIGQUIT,  SIGSEGV, SIGBUS,
                                  SIGFPE,  SIGILL, SIGABRT, SIGALRM,  SIGUSR1, SIGUSR2,
                                  SIGXCPU, SIGSYS, SIGTRAP, SIGVTALRM};
// Ignored instead: a closed pipe on standard output (the line is dropped)
// and a file size limit (the write fails with EFBIG, told as no room on the
// disk) must not end the calculator with the user's work in it.
constexpr int IGNORED_SIGNALS[] = {SIGPIPE, SIGXFSZ};

struct SignalState {
    int tty_fd = -1;
    int wake_fd = -1;
    termios saved{};
    bool have_saved = false;
    char restore[RESTORE_MAX] = {};
    std::size_t restore_length = 0;
    struct sigaction previous[sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]] = {};
    struct sigaction previous_ignored[sizeof IGNORED_SIGNALS / sizeof IGNORED_SIGNALS[0]] = {};
    struct sigaction previous_winch {};
    struct sigaction previous_tstp {};
    struct sigaction previous_cont {};
    bool installed = false;
};

SignalState signal_state;
std::atomic<bool> resize_pending{false};
std::atomic<bool> resume_pending{false};
volatile sig_atomic_t restoring = 0;

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void on_ending_signal(int sig) {
    if (restoring == 0) {
        restoring = 1;
        write_all(signal_state.tty_fd, signal_state.restore, signal_state.restore_length);
        if (signal_state.have_saved) tcsetattr(signal_state.tty_fd, TCSANOW, &signal_state.saved);
    }
    // End as the signal would have ended us, so the parent sees why.
    signal(sig, SIG_DFL);
    raise(sig);
}

void wake_up() {
    char c = 'w';
    if (signal_state.wake_fd >= 0 && ::write(signal_state.wake_fd, &c, 1) < 0) {
        // The pipe is full: a wake-up is already pending.
    }
}

// Suspended (kill -TSTP; Ctrl+Z is a key here): the shell gets its terminal
// back while we are stopped, and the face is set up again on continuing.
void on_suspend(int) {
    int saved_errno = errno;
    if (restoring == 0) {
        write_all(signal_state.tty_fd, signal_state.restore, signal_state.restore_length);
        if (signal_state.have_saved) tcsetattr(signal_state.tty_fd, TCSANOW, &signal_state.saved);
    }
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr); // stops here until SIGCONT
    struct sigaction sa {};
    sa.sa_handler = on_suspend;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    resume_pending.store(true);
    wake_up();
    errno = saved_errno;
}

// Continued after a stop we could not see coming (SIGSTOP): whoever had the
// terminal meanwhile may have changed its modes and screen.
void on_continue(int) {
    resume_pending.store(true);
    int saved_errno = errno;
    wake_up();
    errno = saved_errno;
}

void on_winch(int) {
    resize_pending.store(true);
    int saved_errno = errno;
    wake_up();
    errno = saved_errno;
}

} // namespace

void signals_install(int tty_fd, int wake_fd) {
    signal_state.tty_fd = tty_fd;
    signal_state.wake_fd = wake_fd;
    signal_state.restore_length = 0;
    signal_state.have_saved = false;
    restoring = 0;
    signal_state.installed = true;
    struct sigaction sa {};
    sa.sa_handler = on_ending_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (std::size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i)
        sigaction(ENDING_SIGNALS[i], &sa, &signal_state.previous[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < sizeof IGNORED_SIGNALS / sizeof IGNORED_SIGNALS[0]; ++i)
        sigaction(IGNORED_SIGNALS[i], &ignore, &signal_state.previous_ignored[i]);
    struct sigaction winch {};
    winch.sa_handler = on_winch;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &winch, &signal_state.previous_winch);
    struct sigaction tstp {};
    tstp.sa_handler = on_suspend;
    sigemptyset(&tstp.sa_mask);
    sigaction(SIGTSTP, &tstp, &signal_state.previous_tstp);
    struct sigaction cont {};
    cont.sa_handler = on_continue;
    sigemptyset(&cont.sa_mask);
    cont.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &cont, &signal_state.previous_cont);
}

void signals_set_restore(const std::string& restore) {
    // Filled in while the signals are blocked, so a handler never sees half of it.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    signal_state.restore_length = restore.size() < RESTORE_MAX ? restore.size() : RESTORE_MAX;
    std::memcpy(signal_state.restore, restore.data(), signal_state.restore_length);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void signals_save_modes(const termios& modes) {
    signal_state.saved = modes;
    signal_state.have_saved = true;
}

void signals_remove() {
    if (!signal_state.installed) return;
    for (std::size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i)
        sigaction(ENDING_SIGNALS[i], &signal_state.previous[i], nullptr);
    for (std::size_t i = 0; i < sizeof IGNORED_SIGNALS / sizeof IGNORED_SIGNALS[0]; ++i)
        sigaction(IGNORED_SIGNALS[i], &signal_state.previous_ignored[i], nullptr);
    sigaction(SIGWINCH, &signal_state.previous_winch, nullptr);
    sigaction(SIGTSTP, &signal_state.previous_tstp, nullptr);
    sigaction(SIGCONT, &signal_state.previous_cont, nullptr);
    signal_state.installed = false;
}

bool signals_take_resize() {
    return resize_pending.exchange(false);
}

bool signals_take_resume() {
    return resume_pending.exchange(false);
}

} // namespace mk52
