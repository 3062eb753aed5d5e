/*
 * Hands out POSIX descriptors as small handles and moves bytes through them. Opening and creating
 * end in adopt(), which enters the descriptor in a set; the calls that take a handle look there
 * first and turn away a number that is not in it. Failures leave their reason in one shared
 * last_error, which a success does not clear, so read it only after a call that reported failure.
 * A shared counter moves when a create succeeds or a write is tried. This state has no lock, so
 * calls must come one at a time.
 */
#include "platform/files.h"

#include "platform/io_calls.h"
#include "platform/pc_state.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52 {

namespace {

FileError last_error = FileError::None;

// Handles this service gave out, so file_close_all() closes only its own.
std::set<int>& open_handles() {
    static std::set<int> handles;
    return handles;
}

FileHandle adopt(int fd) {
    if (fd < 0) return FILE_NONE;
    // 32767 still fits a FileHandle; 32768 would turn into -32768 and look like a failure. The
    // descriptor is closed here because no caller would ever hold a number to close it by.
    if (fd > INT16_MAX) { // cannot be represented as a handle
        ::close(fd);
        last_error = FileError::Failed;
        return FILE_NONE;
    }
    open_handles().insert(fd);
    return static_cast<FileHandle>(fd);
}

bool known(FileHandle h) {
    return h >= 0 && open_handles().count(h) != 0;
}

} // namespace

// Takes the number as an argument: callers must pass errno on before another system call can
// overwrite it.
FileError file_error_of(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return FileError::NoPermission;
    case EISDIR:
    // open() gives ENXIO for a socket, and for a FIFO opened only for writing without blocking
    // while nobody reads it.
    case ENXIO:
    case ENODEV:
        return FileError::NotRegular;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::NoSpace;
    case ENAMETOOLONG:
    case ELOOP:
    case EILSEQ:
    case EINVAL:
        return FileError::BadName;
    default:
        return FileError::Failed;
    }
}

FileError file_last_error() {
    return last_error;
}

// Gives its argument back, so a caller can record a failure and return it in one statement. None
// is stored like any other value.
FileError file_note_error(FileError e) {
    last_error = e;
    return e;
}

namespace {

// Records the failure that errno tells and gives FILE_NONE.
FileHandle failed(int error) {
    last_error = file_error_of(error);
    return FILE_NONE;
}

// A call given no open handle of this service, or arguments it cannot take.
int32_t refused() {
    last_error = FileError::Failed;
    return -1;
}

// Unsigned, so it wraps to 0 after 2^32 steps: compare two readings for difference, not for order.
uint32_t changes = 0;

} // namespace

void file_note_change() {
    ++changes;
}

uint32_t file_change_count() {
    return changes;
}

FileHandle file_open(const char* name, FileMode mode) {
    if (name == nullptr) return static_cast<FileHandle>(refused());
    int flags = O_CLOEXEC;
    switch (mode) {
    case FILE_READ_ONLY:
        flags |= O_RDONLY;
        break;
    case FILE_WRITE_ONLY:
        flags |= O_WRONLY;
        break;
    case FILE_READ_WRITE:
        flags |= O_RDWR;
        break;
    default:
        return static_cast<FileHandle>(refused());
    }
    struct stat st;
    // This look by name keeps FIFOs and devices from being opened at all; it cannot vouch for what
    // the name leads to a moment later.
    if (::stat(name, &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) {
        last_error = FileError::NotRegular;
        return FILE_NONE;
    }
    // Without blocking, should the name have become a FIFO meanwhile.
    int fd;
    do {
        fd = ::open(name, flags | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(errno);
    // Asks the descriptor, not the name, so a file swapped in between stat() and open() is caught
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        last_error = FileError::NotRegular;
        return FILE_NONE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return adopt(fd);
}

FileHandle file_create(const char* name, bool exclusive) {
    if (name == nullptr) return static_cast<FileHandle>(refused());
    // With O_EXCL even a dangling link counts as a taken name; without it open() follows links,
    // and an existing file loses its contents at once.
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | (exclusive ? O_EXCL : O_TRUNC);
    int fd;
    do {
        fd = ::open(name, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(errno);
    // Counted even if nothing is written afterwards, since a file has appeared or been emptied.
    file_note_change();
    return adopt(fd);
}

FileError file_seek(FileHandle h, int32_t offset) {
    if (!known(h) || offset < 0) return file_note_error(FileError::Failed);
    // Negative offsets were refused above, so the -1 of a failed lseek() cannot pass for a match.
    // Seeking beyond the end succeeds.
    if (::lseek(h, offset, SEEK_SET) != offset) return file_note_error(file_error_of(errno));
    return FileError::None;
}

int32_t file_read(FileHandle h, void* buffer, int32_t count) {
    if (!known(h) || buffer == nullptr || count < 0) return refused();
    int32_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(h, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            last_error = file_error_of(errno);
            // Bytes already read are not thrown away: if 10 are asked for and an error follows the
            // first 6, the result is 6 with last_error set. A short count alone therefore does not
            // prove the end of the file.
            return done > 0 ? done : -1;
        }
        // End of file is no failure: a read that starts there returns 0 and leaves last_error
        // alone.
        if (n == 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t file_write(FileHandle h, const void* buffer, int32_t count) {
    if (!known(h) || buffer == nullptr || count < 0) return refused();
    int32_t done = 0;
    auto* p = static_cast<const char*>(buffer);
    // Counted before the first write, so an attempt that fails or stops halfway is counted too; an
    // empty write is not.
    if (count > 0) file_note_change();
    while (done < count) {
        ssize_t n = ::write(h, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 for a positive count is taken as a full disk; resuming on it could loop
        // for ever.
        if (n <= 0) {
            last_error = n < 0 ? file_error_of(errno) : FileError::NoSpace;
            return done > 0 ? done : -1;
        }
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t file_read_at(FileHandle h, int32_t offset, void* buffer, int32_t count) {
    if (!known(h) || buffer == nullptr || count < 0 || offset < 0) return refused();
    int32_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        // The offset is widened to off_t before done is added, so with a 64-bit off_t a sum beyond
        // INT32_MAX does not overflow.
        ssize_t n = ::pread(h, p + done, static_cast<size_t>(count - done),
                            static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            last_error = file_error_of(errno);
            // Unlike file_read(), an error after some bytes gives -1, and the buffer may already
            // be partly filled.
            return -1;
        }
        if (n == 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t file_write_at(FileHandle h, int32_t offset, const void* buffer, int32_t count) {
    if (!known(h) || buffer == nullptr || count < 0 || offset < 0) return refused();
    int32_t done = 0;
    auto* p = static_cast<const char*>(buffer);
    if (count > 0) file_note_change();
    while (done < count) {
        ssize_t n = io_calls().pwrite(h, p + done, static_cast<size_t>(count - done),
                                      static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            last_error = n < 0 ? file_error_of(errno) : FileError::NoSpace;
            // Bytes written before the failure stay in the file; -1 does not mean that it is
            // unchanged.
            return -1;
        }
        done += static_cast<int32_t>(n);
    }
    return done;
}

FileKind file_kind(const char* name) {
    struct stat st;
    if (name == nullptr) return FileKind::Unknown;
    if (::stat(name, &st) == 0) {
        if (S_ISREG(st.st_mode)) return FileKind::Regular;
        if (S_ISDIR(st.st_mode)) return FileKind::Directory;
        return FileKind::Other;
    }
    const int e = errno;
    // Other errors, such as a directory that may not be searched, do not show whether the file
    // exists, so they must not be taken for Missing.
    if (e != ENOENT) return FileKind::Unknown;
    // A link whose file is missing is not a missing name: creating through
    // it would make a file somewhere else.
    if (::lstat(name, &st) == 0) return FileKind::DanglingLink;
    return FileKind::Missing;
}

bool file_still_named(FileHandle h, const char* name) {
    struct stat open_file, named;
    if (!known(h) || name == nullptr || ::fstat(h, &open_file) != 0 || ::stat(name, &named) != 0)
        return false;
    // Inode numbers are unique only within one device, hence both are compared. stat() follows
    // links, so a link to the open file counts as its name.
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

int32_t file_length(FileHandle h) {
    if (!known(h)) return refused();
    struct stat st;
    if (::fstat(h, &st) != 0) {
        last_error = file_error_of(errno);
        return -1;
    }
    // A length over 2147483647 does not fit the result and is reported as Failed.
    if (st.st_size > INT32_MAX) return refused();
    return static_cast<int32_t>(st.st_size);
}

void file_close(FileHandle h) {
    if (!known(h)) return;
    // Once erased, a repeated close is ignored, but only until adopt() hands out the same number
    // again; drop a handle after closing it.
    open_handles().erase(h);
    ::close(h);
}

void file_close_all() {
    // file_close() would erase the very element this loop stands on, so the descriptors are closed
    // directly and the set is emptied afterwards.
    for (int fd : open_handles())
        ::close(fd);
    open_handles().clear();
}

} // namespace mk52
