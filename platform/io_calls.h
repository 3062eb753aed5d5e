// The system calls that put file contents on the disk, called through this
// table so that a test can make a write or a sync fail where the system
// itself cannot be made to (a failing fsync, an I/O error). Every other user
// leaves the table as it is.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace mk52 {

struct IoCalls {
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t at);
    int (*fsync)(int fd);
};

// The calls in use; a test replaces entries and puts io_calls_default()
// back afterwards.
IoCalls& io_calls();
IoCalls io_calls_default();

} // namespace mk52
