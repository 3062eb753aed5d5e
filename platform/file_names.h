// File-name services beside the handle ones: replacing a file by another
// in one step, removing one, and finding a name or a path's directories
// whatever their letter case.
#pragma once

#include "platform/files.h"

#include <cstdint>

namespace mk52 {

// Renames from over to (replacing an existing file at once).
FileError file_rename(const char* from, const char* to);

// Removes a file.
FileError file_remove(const char* name);

// True when both names lead to one existing file, whatever the spelling
// (another path, a link).
bool file_same(const char* a, const char* b);

// The name (UTF-8) with each directory in it that does not exist as spelt
// replaced by the one directory in its parent whose name matches with the
// case of Latin and Cyrillic letters ignored; the last part, the file's own
// name, stays as it is. None with the path in found (size bytes); NotFound
// when a directory has no match, Ambiguous when it has several (none of
// them spelt exactly), BadName when the path does not fit.
FileError file_find_directories_ignoring_case(const char* name, char* found, int32_t size);

// Looks, in the name's directory as file_find_directories_ignoring_case
// finds it, for a regular file whose name equals the name's last part with
// the case of Latin and Cyrillic letters ignored (names are UTF-8). None
// with its path in found (size bytes); NotFound when there is none,
// Ambiguous when several match, BadName when the path does not fit (and the
// directories' reasons as above).
FileError file_find_ignoring_case(const char* name, char* found, int32_t size);

} // namespace mk52
