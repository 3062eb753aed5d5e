#include "platform/file_names.h"

#include "platform/glyphs.h"
#include "platform/pc_state.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace mk52 {

bool file_rename(const char* from, const char* to) {
    if (from == nullptr || to == nullptr || std::rename(from, to) != 0) return false;
    file_note_change();
    return true;
}

bool file_remove(const char* name) {
    if (name == nullptr || std::remove(name) != 0) return false;
    file_note_change();
    return true;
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

// Lower case of the Latin and Cyrillic letters (Ё and the other letters of
// U+0400..U+040F included); every other character stays.
char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    return c;
}

bool same_ignoring_case(const char* a, const char* b) {
    while (*a != 0 && *b != 0)
        if (folded(next_character(a)) != folded(next_character(b))) return false;
    return *a == 0 && *b == 0;
}

} // namespace

int16_t file_find_ignoring_case(const char* name, char* found, int32_t size) {
    if (name == nullptr || found == nullptr || size < 1) return 0;
    const char* slash = std::strrchr(name, '/');
    const std::string dir =
        slash == nullptr ? "." : std::string(name, slash == name ? 1 : slash - name);
    const char* base = slash == nullptr ? name : slash + 1;
    if (*base == '\0') return 0;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return 0;
    std::string match;
    int count = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!same_ignoring_case(e->d_name, base)) continue;
        const std::string path = slash == nullptr ? std::string(e->d_name)
                                                  : std::string(name, slash - name + 1) + e->d_name;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        match = path;
        ++count;
    }
    ::closedir(d);
    if (count != 1) return count == 0 ? 0 : -1;
    if (match.size() + 1 > static_cast<std::size_t>(size)) return -1;
    std::memcpy(found, match.c_str(), match.size() + 1);
    return 1;
}

} // namespace mk52
