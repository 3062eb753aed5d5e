#include "platform/host/terminal/stdout_queue.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52 {

std::string dropped_lines_notice(uint64_t count) {
    return "… пропущено строк: " + std::to_string(count) + "\n";
}

void StdoutQueue::open(int fd) {
    close();
    fd_ = fd;
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) return;
    // A descriptor of our own on the same pipe can be non-blocking without
    // changing the one the shell shares with other programs.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    own_fd_ = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (own_fd_ >= 0) {
        fd_ = own_fd_;
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0)
        restore_flags_ = flags;
}

void StdoutQueue::close() {
    if (restore_flags_ >= 0 && fd_ >= 0) ::fcntl(fd_, F_SETFL, restore_flags_);
    if (own_fd_ >= 0) ::close(own_fd_);
    own_fd_ = restore_flags_ = fd_ = -1;
    broken_ = false;
    lines_.clear();
    sent_ = bytes_ = 0;
    dropped_ = 0;
}

void StdoutQueue::write(const char* text, std::size_t length) {
    if (fd_ < 0 || broken_) return;
    for (std::size_t i = 0; i < length; ++i) {
        // The line already begun on the pipe is not added to: its rest
        // waits in an entry of its own, which make_room can cut.
        if (lines_.empty() || lines_.back().back() == '\n' || (lines_.size() == 1 && sent_ > 0))
            lines_.emplace_back();
        lines_.back() += text[i];
        ++bytes_;
    }
    make_room();
    flush();
}

// The oldest whole lines go first; a line already begun on the pipe is
// finished, so the reader never sees half a line.
void StdoutQueue::make_room() {
    const std::size_t first = sent_ > 0 ? 1 : 0;
    while (bytes_ > STDOUT_QUEUE_MAX && lines_.size() > first + 1) {
        bytes_ -= lines_[first].size();
        lines_.erase(lines_.begin() + static_cast<long>(first));
        ++dropped_;
    }
    // One line longer than the whole queue keeps only its start.
    if (bytes_ > STDOUT_QUEUE_MAX && lines_.size() == first + 1 &&
        lines_.back().size() > STDOUT_QUEUE_MAX) {
        bytes_ -= lines_.back().size() - STDOUT_QUEUE_MAX;
        lines_.back().resize(STDOUT_QUEUE_MAX);
    }
}

void StdoutQueue::flush() {
    while (fd_ >= 0 && !broken_ && pending()) {
        if (sent_ == 0 && dropped_ > 0) {
            // Where the dropped lines were, before the first line after them.
            const std::string notice = dropped_lines_notice(dropped_);
            lines_.push_front(notice);
            bytes_ += notice.size();
            dropped_ = 0;
        }
        const std::string& line = lines_.front();
        const ssize_t n = ::write(fd_, line.data() + sent_, line.size() - sent_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            // The reader is gone (EPIPE) or the output failed: the lines
            // cannot be read by anyone and are dropped.
            broken_ = true;
            lines_.clear();
            sent_ = bytes_ = 0;
            dropped_ = 0;
            return;
        }
        sent_ += static_cast<std::size_t>(n);
        if (sent_ == line.size()) {
            bytes_ -= line.size();
            lines_.pop_front();
            sent_ = 0;
        }
    }
}

void StdoutQueue::drain(int wait_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    flush();
    while (fd_ >= 0 && !broken_ && pending()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return;
        pollfd p = {fd_, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
        flush();
    }
}

} // namespace mk52
