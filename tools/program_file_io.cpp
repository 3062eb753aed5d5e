#include "tools/program_file_io.h"

#include "engine/program_image.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mk52 {

namespace {

std::string system_error() {
    return std::strerror(errno);
}

// Reads up to size bytes; -1 on a read error.
int32_t read_all(int fd, uint8_t* data, int32_t size) {
    int32_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, static_cast<std::size_t>(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<int32_t>(n);
    }
    return got;
}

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

bool read_program_image(const std::string& path, ProgramImage& image, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = system_error();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "is a directory";
        return false;
    }
    // One byte more than the largest file, to see a longer one.
    uint8_t data[MKC_MAX_FILE + 1];
    const int32_t n = read_all(fd, data, sizeof data);
    const int read_errno = errno;
    ::close(fd);
    if (n < 0) {
        error = std::strerror(read_errno);
        return false;
    }
    if (n < MKC_HEADER_SIZE || std::memcmp(data, MKC_HEADER, MKC_HEADER_SIZE) != 0) {
        error = "not a program file (no program file header)";
        return false;
    }
    if (n > MKC_MAX_FILE) {
        error = "not a program file (longer than 262 bytes)";
        return false;
    }
    std::memset(image.program, 0, sizeof image.program);
    std::memcpy(image.program, data + MKC_HEADER_SIZE,
                static_cast<std::size_t>(n - MKC_HEADER_SIZE));
    return true;
}

bool write_program_image(const std::string& path, const ProgramImage& image, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = system_error();
        return false;
    }
    bool ok = write_all(fd, MKC_HEADER, MKC_HEADER_SIZE) &&
              write_all(fd, image.program, sizeof image.program);
    if (!ok) error = errno != 0 ? system_error() : "short write";
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = system_error();
    }
    return ok;
}

} // namespace mk52
