// File-name services beside the handle ones: replacing a file by another
// in one step, removing one, and finding a name whatever its letter case.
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

// Looks in the name's directory for a regular file whose name equals the
// name's last part with the case of Latin and Cyrillic letters ignored (names
// are UTF-8). 1 with its path in found
// (size bytes), 0 when there is none, -1 when several match or the path does
// not fit.
int16_t file_find_ignoring_case(const char* name, char* found, int32_t size);

} // namespace mk52
