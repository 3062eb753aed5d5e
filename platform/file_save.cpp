#include "platform/file_save.h"

#include "platform/pc_state.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mk52 {

namespace {

int open_no_block(const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_all_at(int fd, const uint8_t* data, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes at the start of the file, up to size; false when they cannot be
// read.
bool read_start(int fd, std::vector<uint8_t>& out, std::size_t size) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return true;
}

// Rewrites the file in place: only the bytes the new contents cover are
// overwritten, so keeping those and the old length is enough to put the old
// contents back when the write fails. A longer old file is cut to the new
// length only once the new bytes are on the disk, so a failed write leaves
// its tail untouched.
FileError rewrite_in_place(const char* name, const uint8_t* data, std::size_t size) {
    const int fd = open_no_block(name, O_RDWR);
    if (fd < 0) return file_error_of(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileError::NotRegular;
    }
    std::vector<uint8_t> old;
    if (!read_start(fd, old, size)) {
        const FileError e = file_error_of(errno);
        ::close(fd);
        return e;
    }
    FileError result = FileError::None;
    const bool shorter = st.st_size > static_cast<off_t>(size);
    if (!write_all_at(fd, data, size, 0) || ::fsync(fd) != 0 ||
        (shorter && (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0))) {
        result = file_error_of(errno);
        // The old bytes back, and the old length; a failure here cannot be
        // told apart from the one already reported.
        static_cast<void>(write_all_at(fd, old.data(), old.size(), 0) &&
                          ::ftruncate(fd, st.st_size) == 0);
    }
    if (::close(fd) != 0 && result == FileError::None) result = file_error_of(errno);
    return result;
}

// A scratch file beside the target, under the target's name and a number
// not yet in use.
int create_scratch(const std::string& target, mode_t mode, std::string& scratch) {
    for (int n = 0; n < 100; ++n) {
        scratch = target + ".tmp" + std::to_string(n);
        const int fd = open_no_block(scratch.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

enum class Replacement {
    Done,
    Failed,      // the error says why; the old file is as it was
    NotPossible, // no scratch copy, or not one with the old owner and mode
};

// Writes a scratch copy and renames it over the target. An existing file
// (old not null) passes its owner, group and mode on to the copy first.
Replacement replace(const std::string& target, const struct stat* old, const uint8_t* data,
                    std::size_t size, FileError& error) {
    std::string scratch;
    // A new file gets the mode every new file gets (0666 less the umask).
    const int fd = create_scratch(target, old != nullptr ? 0600 : 0666, scratch);
    if (fd < 0) {
        error = file_error_of(errno);
        return old != nullptr ? Replacement::NotPossible : Replacement::Failed;
    }
    if (old != nullptr) {
        // Owner first: a change of owner may clear the mode's set-id bits.
        const bool same_owner = old->st_uid == ::geteuid() && old->st_gid == ::getegid();
        if ((!same_owner && ::fchown(fd, old->st_uid, old->st_gid) != 0) ||
            ::fchmod(fd, old->st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(scratch.c_str());
            return Replacement::NotPossible;
        }
    }
    bool written = write_all_at(fd, data, size, 0) && ::fsync(fd) == 0;
    if (!written) error = file_error_of(errno);
    if (::close(fd) != 0 && written) {
        error = file_error_of(errno);
        written = false;
    }
    if (written && ::rename(scratch.c_str(), target.c_str()) == 0) return Replacement::Done;
    if (written) error = file_error_of(errno);
    ::unlink(scratch.c_str());
    return Replacement::Failed;
}

} // namespace

static FileError save_file(const char* name, const void* data, int32_t size) {
    if (name == nullptr || *name == '\0') return FileError::BadName;
    if (data == nullptr || size < 0) return FileError::Failed;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto length = static_cast<std::size_t>(size);
    FileError error = FileError::None;

    struct stat link;
    if (::lstat(name, &link) != 0) {
        if (errno != ENOENT) return file_error_of(errno);
        const Replacement r = replace(name, nullptr, bytes, length, error); // a new file
        return r == Replacement::Done ? FileError::None : error;
    }
    std::string target = name;
    if (S_ISLNK(link.st_mode)) {
        // The file the link leads to is saved, beside itself; the link stays.
        char* real = ::realpath(name, nullptr);
        if (real == nullptr) {
            if (errno != ENOENT) return file_error_of(errno);
            // A link to nothing yet: the file is made through the link, as
            // writing to the link's name makes it.
            const int fd = open_no_block(name, O_WRONLY | O_CREAT, 0666);
            if (fd < 0) return file_error_of(errno);
            ::close(fd);
            return rewrite_in_place(name, bytes, length);
        }
        target = real;
        std::free(real);
    }
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return file_error_of(errno);
    if (!S_ISREG(st.st_mode)) return FileError::NotRegular;
    // The effective rights count, as they would for writing the file itself.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return file_error_of(errno);
    if (st.st_nlink == 1) {
        switch (replace(target, &st, bytes, length, error)) {
        case Replacement::Done:
            return FileError::None;
        case Replacement::Failed:
            return error;
        case Replacement::NotPossible:
            break;
        }
    }
    return rewrite_in_place(target.c_str(), bytes, length);
}

// Whatever the outcome, the directory may have changed (a scratch file made
// and removed, old bytes put back): a host that keeps the files elsewhere
// looks again.
FileError file_save(const char* name, const void* data, int32_t size) {
    const FileError e = save_file(name, data, size);
    file_note_change();
    return e;
}

} // namespace mk52
