// The built mk52 in a pseudo-terminal, its output read by libvterm as a
// terminal would read it. Used by the end-to-end tests and the terminal
// benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace mk52 {

struct PtyOptions {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> arguments;   // after the program's name
    std::string directory;                // the program's current directory
    std::vector<std::string> environment; // NAME=value added to the program's environment
    std::string stdout_path;              // non-empty: standard output goes to this file
    std::string shown_before;             // what the terminal showed before the program started
    // Run the program as a shell runs a job: in a process group of its own
    // in the terminal's foreground, with a parent in the session, so that
    // it can be stopped and continued.
    bool as_job = false;
};

struct TermCell {
    std::string text; // UTF-8 of the cell
    int fg = -1;      // palette index, -1 for the default colour
    int bg = -1;
    bool bold = false;
    bool blink = false;
};

class PtySession {
  public:
    PtySession() = default;
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts the program; false when the pseudo-terminal or fork failed.
    bool start(const std::string& program, const PtyOptions& options);

    void send(std::string_view bytes);
    // Reads the program's output for up to ms milliseconds.
    void pump(int ms);
    // Reads output until condition holds or timeout_ms has passed.
    bool wait_for(const std::function<bool()>& condition, int timeout_ms);
    bool wait_text(const std::string& text, int timeout_ms);
    // Reads until nothing has arrived for quiet_ms (at most timeout_ms).
    void settle(int quiet_ms, int timeout_ms);

    std::string row(int r) const;
    std::string screen() const; // rows joined with '\n'
    TermCell cell(int r, int c) const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    void resize(int rows, int columns);

    // Waits for the program to end; its wait status, or -1 on timeout.
    int wait_exit(int timeout_ms);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig);
    // A signal to the terminal's foreground process group (the job).
    void signal_foreground(int sig);

    // The terminal's state as the program left it.
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }
    int mouse_mode() const { return mouse_mode_; }
    termios modes() const; // the pseudo-terminal's line discipline
    // What another program on the terminal (a shell while this one is
    // stopped) does: set the modes, write to the screen.
    void set_modes(const termios& t);
    void write_as_other(std::string_view bytes);
    int bells() const { return bells_; } // BEL characters the terminal acted on
    std::size_t bytes_received() const { return bytes_received_; }
    void reset_byte_count() { bytes_received_ = 0; }
    const std::string& output() const { return output_; } // every byte received

    // libvterm callbacks.
    void set_prop(int prop, int value);
    void reply(const char* bytes, std::size_t length);
    void ring() { ++bells_; }

  private:
    VTerm* vt_ = nullptr;
    VTermScreen* vts_ = nullptr;
    int master_ = -1;
    int slave_ = -1; // kept open so the output stays readable after exit
    pid_t pid_ = -1;
    int status_ = -1;
    int rows_ = 25, columns_ = 80;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    int mouse_mode_ = 0;
    std::size_t bytes_received_ = 0;
    int bells_ = 0;
    std::string output_;
};

// A temporary directory, removed with its files at the end of the scope.
struct TempDirectory {
    TempDirectory();
    ~TempDirectory();
    std::string path;
};

} // namespace mk52
