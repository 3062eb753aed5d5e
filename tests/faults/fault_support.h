// What the fault tests share: a scratch directory the test works in, file
// helpers, and a way to run a check as an unprivileged user, because the
// tests run as root in CI and root writes wherever it likes.
#pragma once

#include "platform/io_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mk52::faults {

using Bytes = std::vector<uint8_t>;

inline Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A fresh directory that the test makes its current one; both undone at the
// end. Its mode lets an unprivileged child in (0755).
struct ScratchDirectory {
    std::filesystem::path old_dir;
    std::string path;
    ScratchDirectory() {
        old_dir = std::filesystem::current_path();
        char pattern[] = "/tmp/mk52-faults-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
        std::filesystem::permissions(path, std::filesystem::perms(0755));
        std::filesystem::current_path(path);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(old_dir);
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
};

// The file-size limit stands in for a full disk: writes past it fail with
// EFBIG (SIGXFSZ ignored) just as writes fail when the disk has no room.
struct FileSizeLimit {
    rlimit saved{};
    void (*saved_handler)(int) = nullptr;
    bool set = false; // the limit is in force
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved;
        r.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, saved_handler);
    }
};

// A write or sync that fails where no real fault can be arranged, through
// the table of file calls; the real calls are back when it goes.
struct InjectedIoFailure {
    explicit InjectedIoFailure(IoCalls calls) { io_calls() = calls; }
    ~InjectedIoFailure() { io_calls() = io_calls_default(); }
};

inline ssize_t failing_pwrite(int, const void*, std::size_t, off_t) {
    errno = EIO;
    return -1;
}
inline int failing_fsync(int) {
    errno = EIO;
    return -1;
}

constexpr int CHILD_SKIPPED = 77; // could not give up root
constexpr int CHILD_PASSED = 0;

// Runs check in a child process as user and group 65534 ("nobody") when
// the test runs as root, so that file permissions apply; as any other user
// the child keeps its identity. The check returns CHILD_PASSED or the line
// of the first thing that did not hold. The child's exit status, or -1 when
// it was ended by a signal.
inline int run_unprivileged(const std::function<int()>& check) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(CHILD_SKIPPED);
        }
        _exit(check());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Inside a child's check: the line of a property that does not hold.
#define CHILD_CHECK(cond)                                                                          \
    do {                                                                                           \
        if (!(cond)) return 100 + __LINE__ % 150;                                                  \
    } while (0)

} // namespace mk52::faults
