#include "platform/file_save.h"

#include "platform/io_calls.h"
#include "platform/pc_state.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mk52 {

namespace {

// Scratch files are named after their target and this, then eight random
// letters: "PROG.MKC.tmp-k3x9q0zb".
constexpr const char* SCRATCH_MARK = ".tmp-";
constexpr std::size_t SCRATCH_RANDOM = 8;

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
        const ssize_t n =
            io_calls().pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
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

bool sync(int fd) {
    return io_calls().fsync(fd) == 0;
}

// The whole file, up to size bytes; false when it cannot be read.
bool read_whole(int fd, std::vector<uint8_t>& out, std::size_t size) {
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

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string own_name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new name in the directory is made lasting too; a failure here leaves
// nothing to undo, so it is not reported.
void sync_directory(const std::string& dir) {
    const int fd = open_no_block(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    static_cast<void>(io_calls().fsync(fd));
    ::close(fd);
}

std::string random_letters() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    std::string s;
    for (std::size_t i = 0; i < SCRATCH_RANDOM; ++i)
        s += letters[device() % (sizeof letters - 1)];
    return s;
}

// A scratch file holds a write lock while its save is under way, so one
// whose lock can be taken was left by a process that has ended.
void hold_lock(int fd) {
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    static_cast<void>(::fcntl(fd, F_OFD_SETLK, &lock));
#else
    static_cast<void>(fd);
#endif
}

bool left_by_an_ended_save(int fd) {
#ifdef F_OFD_SETLK
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
#else
    static_cast<void>(fd);
    return false;
#endif
}

// Removes the scratch files of target that a killed save left behind.
// Those of a save still running hold their lock and stay.
void remove_left_scratch(const std::string& target) {
    const std::string dir = directory_of(target);
    const std::string prefix = own_name_of(target) + SCRATCH_MARK;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + SCRATCH_RANDOM ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = dir + "/" + name;
        const int fd = open_no_block(path.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat open_file, named;
        if (::fstat(fd, &open_file) == 0 && S_ISREG(open_file.st_mode) &&
            left_by_an_ended_save(fd) && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

// A scratch file in the directory of target: unnamed (O_TMPFILE) where the
// file system offers it, so that a killed save leaves nothing; otherwise
// under a unique name, created exclusively.
struct Scratch {
    int fd = -1;
    std::string name; // empty while unnamed

    ~Scratch() { discard(); }
    void discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!name.empty()) ::unlink(name.c_str());
        name.clear();
    }
};

// A free scratch name for target; the file is created by link_to or open.
std::string scratch_name(const std::string& target) {
    return target + SCRATCH_MARK + random_letters();
}

bool open_scratch(const std::string& target, mode_t mode, Scratch& s) {
#ifdef O_TMPFILE
    s.fd = open_no_block(directory_of(target).c_str(), O_RDWR | O_TMPFILE, mode);
    struct stat st;
    if (s.fd >= 0 && ::fstat(s.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        hold_lock(s.fd);
        return true;
    }
    // A system that took the flags for opening the directory itself has no
    // unnamed files either.
    if (s.fd >= 0) {
        ::close(s.fd);
        s.fd = -1;
        errno = EOPNOTSUPP;
    }
    // A directory that may not be written, or a full disk, refuses a named
    // file too; any other refusal means no unnamed files here.
    if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC || errno == EDQUOT ||
        errno == ENOENT || errno == ENOTDIR)
        return false;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = scratch_name(target);
        s.fd = open_no_block(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        if (s.fd >= 0) {
            s.name = name;
            hold_lock(s.fd);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Gives the unnamed scratch file the name path; EEXIST when it is taken.
bool link_unnamed(const Scratch& s, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(s.fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
#ifdef AT_EMPTY_PATH
    if (errno != EEXIST && ::linkat(s.fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
#endif
    return false;
}

// Gives the scratch file a name of its own if it has none yet, so that it
// can be renamed over the target.
bool name_scratch(const std::string& target, Scratch& s) {
    if (!s.name.empty()) return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = scratch_name(target);
        if (link_unnamed(s, name)) {
            s.name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Gives the named scratch file the name target too, only if it is free.
bool link_named(Scratch& s, const std::string& target) {
    if (::link(s.name.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    // A file system without hard links: the name is taken by a rename once
    // it is seen free, which leaves a moment for another program between.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (::rename(s.name.c_str(), target.c_str()) != 0) return false;
    s.name.clear();
    return true;
}

// Puts the scratch file's contents under the name target: a new file only
// if the name is free (else EEXIST), otherwise replacing what is there.
bool put_in_place(const std::string& target, Scratch& s, bool only_if_free) {
    if (only_if_free) {
        const bool done = s.name.empty() ? link_unnamed(s, target) : link_named(s, target);
        if (!done) return false;
        s.discard(); // the scratch name goes; the file stays under target
    } else {
        if (!name_scratch(target, s) || ::rename(s.name.c_str(), target.c_str()) != 0) return false;
        s.name.clear();
        s.discard();
    }
    sync_directory(directory_of(target));
    return true;
}

// Rewrites the file in place: its whole old contents are kept in memory, so
// they can be put back whole when any step fails. A longer old file is cut
// to the new length only once the new bytes are on the disk; a kill between
// the two leaves the new bytes followed by the old tail.
FileError rewrite_in_place(const char* name, const uint8_t* data, std::size_t size) {
    const int fd = open_no_block(name, O_RDWR);
    if (fd < 0) return file_error_of(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileError::NotRegular;
    }
    if (st.st_size > SAVE_IN_PLACE_MAX) {
        ::close(fd);
        return FileError::TooLong;
    }
    std::vector<uint8_t> old;
    if (!read_whole(fd, old, static_cast<std::size_t>(st.st_size))) {
        const FileError e = file_error_of(errno);
        ::close(fd);
        return e;
    }
    FileError result = FileError::None;
    const bool shorter = old.size() > size;
    if (!write_all_at(fd, data, size, 0) || !sync(fd) ||
        (shorter && (::ftruncate(fd, static_cast<off_t>(size)) != 0 || !sync(fd)))) {
        result = file_error_of(errno);
        // The old contents back, whole, and the old length; a failure here
        // cannot be told apart from the one already reported.
        static_cast<void>(write_all_at(fd, old.data(), old.size(), 0) &&
                          ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && sync(fd));
    }
    if (::close(fd) != 0 && result == FileError::None) result = file_error_of(errno);
    return result;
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
    remove_left_scratch(target);
    Scratch scratch;
    // A new file gets the mode every new file gets (0666 less the umask).
    if (!open_scratch(target, old != nullptr ? 0600 : 0666, scratch)) {
        error = file_error_of(errno);
        return old != nullptr ? Replacement::NotPossible : Replacement::Failed;
    }
    if (old != nullptr) {
        // Owner first: a change of owner may clear the mode's set-id bits.
        const bool same_owner = old->st_uid == ::geteuid() && old->st_gid == ::getegid();
        if ((!same_owner && ::fchown(scratch.fd, old->st_uid, old->st_gid) != 0) ||
            ::fchmod(scratch.fd, old->st_mode & 07777) != 0)
            return Replacement::NotPossible;
    }
    if (!write_all_at(scratch.fd, data, size, 0) || !sync(scratch.fd)) {
        error = file_error_of(errno);
        return Replacement::Failed;
    }
    // A new file appears only whole; should another program have made one
    // of that name meanwhile, this save replaces it as a later save would.
    if (old == nullptr && put_in_place(target, scratch, true)) return Replacement::Done;
    if (old == nullptr && errno != EEXIST) {
        error = file_error_of(errno);
        return Replacement::Failed;
    }
    if (put_in_place(target, scratch, false)) return Replacement::Done;
    error = file_error_of(errno);
    return Replacement::Failed;
}

// Where a chain of symbolic links that ends at no file leads: the path of
// the file to be made. Empty, with errno set, when it cannot be followed.
std::string end_of_dangling_link(const std::string& name) {
    std::string at = name;
    for (int hops = 0; hops < 40; ++hops) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return errno == EINVAL ? at : std::string(); // not a link: the end
        std::string next(buffer, static_cast<std::size_t>(n));
        if (next.empty()) {
            errno = ENOENT;
            return "";
        }
        if (next[0] != '/') next = directory_of(at) + "/" + next;
        struct stat st;
        if (::lstat(next.c_str(), &st) != 0) return errno == ENOENT ? next : std::string();
        at = next;
    }
    errno = ELOOP;
    return "";
}

FileError save_file(const char* name, const void* data, int32_t size) {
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
            // A link to nothing yet: the file it names is made there, and
            // appears only whole.
            const std::string end = end_of_dangling_link(name);
            if (end.empty()) return file_error_of(errno);
            const Replacement r = replace(end, nullptr, bytes, length, error);
            return r == Replacement::Done ? FileError::None : error;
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

} // namespace

// Whatever the outcome, the directory may have changed (a scratch file made
// and removed, old bytes put back): a host that keeps the files elsewhere
// looks again.
FileError file_save(const char* name, const void* data, int32_t size) {
    const FileError e = save_file(name, data, size);
    file_note_change();
    return e;
}

FileError file_create_whole(const char* name, const void* data, int32_t size) {
    if (name == nullptr || *name == '\0') return FileError::BadName;
    if (data == nullptr || size < 0) return FileError::Failed;
    struct stat st;
    if (::lstat(name, &st) == 0) return FileError::Exists;
    Scratch scratch;
    FileError result = FileError::None;
    if (!open_scratch(name, 0666, scratch) ||
        !write_all_at(scratch.fd, static_cast<const uint8_t*>(data), static_cast<std::size_t>(size),
                      0) ||
        !sync(scratch.fd))
        result = file_error_of(errno);
    else if (!put_in_place(name, scratch, true))
        result = errno == EEXIST ? FileError::Exists : file_error_of(errno);
    file_note_change();
    return result;
}

} // namespace mk52
