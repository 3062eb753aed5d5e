#include "platform/file_names.h"

#include "platform/files.h"
#include "platform/glyphs.h"
#include "platform/pc_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace mk52 {

FileError file_rename(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return file_note_error(FileError::Failed);
    if (std::rename(from, to) != 0) return file_note_error(file_error_of(errno));
    file_note_change();
    return FileError::None;
}

FileError file_remove(const char* name) {
    if (name == nullptr) return file_note_error(FileError::Failed);
    if (std::remove(name) != 0) return file_note_error(file_error_of(errno));
    file_note_change();
    return FileError::None;
}

bool file_same(const char* a, const char* b) {
    struct stat sa, sb;
    if (a == nullptr || b == nullptr || ::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// One character of a UTF-8 name: its code point, or the byte itself (above
// the code points) when the bytes there are no valid UTF-8.
char32_t next_character(const char*& p) {
    std::size_t length = 0;
    const int32_t c = utf8_decode(p, ::strnlen(p, 4), length);
    const auto byte = static_cast<unsigned char>(*p);
    p += length;
    return c >= 0 ? static_cast<char32_t>(c) : 0x110000 + byte;
}

bool same_ignoring_case(const char* a, const char* b) {
    while (*a != 0 && *b != 0)
        if (letter_upper_case(next_character(a)) != letter_upper_case(next_character(b)))
            return false;
    return *a == 0 && *b == 0;
}

} // namespace

namespace {

// The entries of the directory dir ("" for the current one, else ending in
// '/') whose names match part with letter case ignored and that are
// directories (want_directory) or regular files: their count, the last in
// match; -1 when the directory cannot be read (file_last_error() says why).
int count_matches(const std::string& dir, const std::string& part, bool want_directory,
                  std::string& match) {
    const FileKind wanted = want_directory ? FileKind::Directory : FileKind::Regular;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        file_note_error(file_error_of(errno));
        return -1;
    }
    int count = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!same_ignoring_case(e->d_name, part.c_str())) continue;
        if (file_kind((dir + e->d_name).c_str()) != wanted) continue;
        match = e->d_name;
        ++count;
    }
    ::closedir(d);
    return count;
}

// What a count of matches means: None for exactly one, else the reason
// (kept for file_last_error()).
FileError one_match(int count) {
    if (count == 1) return FileError::None;
    if (count < 0) return file_last_error();
    return file_note_error(count == 0 ? FileError::NotFound : FileError::Ambiguous);
}

// The path with its directories found (see file_find_directories_ignoring_case),
// or why not.
FileError with_directories_found(const std::string& path, std::string& out) {
    const std::size_t last = path.rfind('/');
    out.clear();
    if (last != std::string::npos) {
        std::size_t start = 0;
        while (start <= last) {
            const std::size_t end = path.find('/', start);
            std::string part = path.substr(start, end - start);
            if (!part.empty() && part != "." && part != ".." &&
                file_kind((out + part).c_str()) != FileKind::Directory) {
                std::string match;
                const FileError e = one_match(count_matches(out, part, true, match));
                if (e != FileError::None) return e;
                part = match;
            }
            out += part + '/';
            start = end + 1;
        }
    }
    out += path.substr(last == std::string::npos ? 0 : last + 1);
    return FileError::None;
}

FileError give(const std::string& path, char* found, int32_t size) {
    if (path.size() + 1 > static_cast<std::size_t>(size))
        return file_note_error(FileError::BadName);
    std::memcpy(found, path.c_str(), path.size() + 1);
    return FileError::None;
}

} // namespace

// The name field upper-cases what is typed, so a directory with a lower-case
// letter in its name could not be reached at all: `../v1.2/sum` became
// `../V1.2/SUM`. A directory is therefore found as a file is.
FileError file_find_directories_ignoring_case(const char* name, char* found, int32_t size) {
    if (name == nullptr || found == nullptr || size < 1) return file_note_error(FileError::Failed);
    std::string path;
    const FileError e = with_directories_found(name, path);
    if (e != FileError::None) return e;
    return give(path, found, size);
}

FileError file_find_ignoring_case(const char* name, char* found, int32_t size) {
    if (name == nullptr || found == nullptr || size < 1) return file_note_error(FileError::Failed);
    std::string path;
    FileError e = with_directories_found(name, path);
    if (e != FileError::None) return e;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = path.substr(dir.size());
    if (base.empty()) return file_note_error(FileError::BadName);
    std::string match;
    e = one_match(count_matches(dir, base, false, match));
    if (e != FileError::None) return e;
    return give(dir + match, found, size);
}

} // namespace mk52
