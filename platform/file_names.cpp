#include "platform/file_names.h"

#include "platform/pc_state.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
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

int16_t file_find_ignoring_case(const char* name, char* found, int32_t size) {
    if (name == nullptr || found == nullptr || size < 1) return 0;
    const char* slash = std::strrchr(name, '/');
    const std::string dir = slash == nullptr ? "." : std::string(name, slash == name ? 1 : slash - name);
    const char* base = slash == nullptr ? name : slash + 1;
    if (*base == '\0') return 0;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return 0;
    std::string match;
    int count = 0;
    while (const dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, base) != 0) continue;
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
