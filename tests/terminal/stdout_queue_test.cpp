#include "platform/host/terminal/stdout_queue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace mk52::test {
namespace {

// Everything waiting in the pipe, read without blocking.
std::string read_all(int fd) {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(n));
    return got;
}

// A pipe nobody reads: what waits beyond the pipe's own room stays within
// the queue's bound, even for text that never ends its line.
TEST(StdoutQueue, WaitingTextStaysBoundedWithoutALineEnd) {
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    const int room = ::fcntl(p[1], F_GETPIPE_SZ);
    ASSERT_GT(room, 0);
    StdoutQueue queue;
    queue.open(p[1]);
    const std::string piece(1000, 'x');
    for (int i = 0; i < 1000; ++i) // 1 MB, no newline anywhere
        queue.write(piece.data(), piece.size());
    // Drain the pipe as a late reader would; what comes is what was waiting.
    std::string got;
    for (int i = 0; i < 2000 && queue.pending(); ++i) {
        got += read_all(p[0]);
        queue.flush();
    }
    got += read_all(p[0]);
    EXPECT_FALSE(queue.pending());
    EXPECT_LE(got.size(), static_cast<std::size_t>(room) + 2 * STDOUT_QUEUE_MAX);
    EXPECT_GT(got.size(), static_cast<std::size_t>(room));
    queue.close();
    ::close(p[0]);
    ::close(p[1]);
}

} // namespace
} // namespace mk52::test
