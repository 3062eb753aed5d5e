/*
 * Carries a program image out and listing text in, between memory and a named file or the standard
 * streams. Each direction returns its verdict and leaves a message in the error string when it
 * fails, but a listing past the limits yields TooLong with no message set. Writing to a named path
 * goes through mkc_write, whose failure is then put into words; just "-" is encoded and written
 * here directly.
 */
#include "tools/program_file_io.h"

#include "engine/program_file.h"
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52 {

namespace {

// A single write may take fewer bytes than asked, as on a pipe, so this goes on from where the
// last one stopped. A return of 0 counts as failure, otherwise the loop could spin without
// progress.
bool write_all(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string write_error_text(FileError e) {
    switch (e) {
    case FileError::NotFound:
        return "no such directory";
    case FileError::NoPermission:
        return "no permission to write it";
    case FileError::NotRegular:
        return "not a regular file (refused unopened)";
    case FileError::NoSpace:
        return "no room on the disk (or beyond the file size limit)";
    case FileError::BadName:
        return "not a file name the system takes";
    case FileError::TooLong:
        return "cannot be rewritten in place (over 1 MiB)";
    // Named rather than left to a default, so a compiler that warns about switches can point out a
    // newly added FileError.
    case FileError::None:
    case FileError::Exists:
    case FileError::Ambiguous:
    case FileError::Failed:
        break;
    }
    return "write error";
}

bool write_program_image(const std::string& path, const ProgramImage& image, std::string& error) {
    if (path == "-") {
        if (::isatty(1)) {
            error = "standard output is a terminal: not writing a program file there";
            return false;
        }
        uint8_t data[MKC_MAX_FILE];
        mkc_encode(image.program, data);
        if (write_all(1, data, sizeof data)) return true;
        error = std::strerror(errno);
        return false;
    }
    FileError e = FileError::None;
    switch (mkc_write(path.c_str(), image.program, e)) {
    case MkcError::None:
        return true;
    case MkcError::PpzuImage:
        error = "a ППЗУ image (20005 bytes ending in MK52L): not replaced by a program";
        return false;
    // These share the wording chosen from e, which mkc_write receives for the file-level reason.
    case MkcError::NotProgram:
    case MkcError::TooLong:
    case MkcError::File:
        break;
    }
    error = write_error_text(e);
    return false;
}

TextRead read_listing_text(const std::string& path, std::string& text, std::string& error) {
    int fd = 0;
    if (path != "-") {
        // Looked at before opening: opening a FIFO waits for a writer.
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            error = std::strerror(errno);
            return TextRead::Failed;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "not a regular file (refused unopened)";
            return TextRead::Failed;
        }
        // The path may name something else by now, so the opened descriptor is checked again with
        // fstat. O_NONBLOCK keeps the open from waiting if it has become a FIFO.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            // The message is built before close, which may change errno.
            error = fd < 0 ? std::strerror(errno) : "not a regular file (refused unopened)";
            if (fd >= 0) ::close(fd);
            return TextRead::Failed;
        }
    }
    text.clear();
    TextRead result = TextRead::Read;
    int lines = 0;
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            result = TextRead::Failed;
            break;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (piece[i] == '\n') ++lines;
        text.append(piece, static_cast<std::size_t>(n));
        // Checked after appending, so text can briefly exceed the limit by up to one 64 KiB piece.
        // Exactly LISTING_MAX_BYTES bytes or LISTING_MAX_LINES newlines still pass.
        if (text.size() > LISTING_MAX_BYTES || lines > LISTING_MAX_LINES) {
            result = TextRead::TooLong;
            break;
        }
    }
    if (fd != 0) ::close(fd);
    // A partial listing is not handed out: the caller gets the whole text or an empty string.
    if (result != TextRead::Read) text.clear();
    return result;
}

} // namespace mk52
