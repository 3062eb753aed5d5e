// File-name services beside the handle ones: replacing a file by another
// in one step, removing one, and finding a name or a path's directories
// whatever their letter case.
#pragma once

#include <cstdint>

namespace mk52 {

// Renames from over to (replacing an existing file at once). False on failure.
bool file_rename(const char* from, const char* to);

// Removes a file. False on failure.
bool file_remove(const char* name);

// True when both names lead to one existing file, whatever the spelling
// (another path, a link).
bool file_same(const char* a, const char* b);

// The name (UTF-8) with each directory in it that does not exist as spelt
// replaced by the one directory in its parent whose name matches with the
// case of Latin and Cyrillic letters ignored; the last part, the file's own
// name, stays as it is. 1 with the path in found (size bytes), 0 when a
// directory has no match or several (none of them spelt exactly), -1 when
// the path does not fit.
int16_t file_find_directories_ignoring_case(const char* name, char* found, int32_t size);

// Looks, in the name's directory as file_find_directories_ignoring_case
// finds it, for a regular file whose name equals the name's last part with
// the case of Latin and Cyrillic letters ignored (names are UTF-8). 1 with
// its path in found (size bytes), 0 when there is none, -1 when several
// match or the path does not fit.
int16_t file_find_ignoring_case(const char* name, char* found, int32_t size);

} // namespace mk52
