// Standard output when it is not the terminal the face is on: written
// without ever blocking the face. A pipe nobody reads fills up; what cannot
// be written yet waits here, up to STDOUT_QUEUE_MAX bytes, the oldest whole
// lines dropped beyond that and counted in one line where they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace mk52 {

constexpr std::size_t STDOUT_QUEUE_MAX = 64 * 1024;

// The line that stands for lines dropped (UTF-8, with its newline).
std::string dropped_lines_notice(uint64_t count);

class StdoutQueue {
  public:
    // Writes to fd from now on (a pipe or socket is made non-blocking; a
    // regular file is written as it is). Anything still queued is dropped.
    void open(int fd);
    // Puts the descriptor back as it was; what is still queued is dropped.
    void close();

    // Queues the text and writes what the reader takes now.
    void write(const char* text, std::size_t length);
    // Writes what the reader takes now; never waits.
    void flush();
    // At exit: writes on while the reader takes it, for at most wait_ms.
    void drain(int wait_ms);

    bool pending() const { return !lines_.empty() || dropped_ > 0; }
    // The descriptor to poll for POLLOUT while pending(), or -1.
    int fd() const { return fd_; }

  private:
    void make_room();

    int fd_ = -1;
    int own_fd_ = -1;               // a non-blocking descriptor of our own on the same pipe
    int restore_flags_ = -1;        // the flags to put back on fd 1 when we changed them
    bool broken_ = false;           // the reader has gone: everything is dropped
    std::deque<std::string> lines_; // each ends in '\n' but perhaps the last
    std::size_t sent_ = 0;          // bytes of the first line already written
    std::size_t bytes_ = 0;
    uint64_t dropped_ = 0;
};

} // namespace mk52
