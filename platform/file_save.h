// Saving a whole small file under a name the user typed, safely and with no
// more rights than the user has.
#pragma once

#include "platform/files.h"

#include <cstdint>

namespace mk52 {

// Gives the named file the size bytes of data as its whole contents, doing
// no more than the user could by writing the file itself:
// - a new file, and an existing one that may be replaced, is written to a
//   scratch file beside it (unnamed where the system offers that, else under
//   a unique unguessable name) and renamed over it only once every byte is
//   on the disk, so a failure never destroys the old contents; a replaced
//   file keeps its mode and, where the process may set them, its owner and
//   group; a new file appears under its name only whole;
// - a symbolic link saves into the file it leads to, and the link stays; a
//   link to a file not yet there gets that file only by the final rename;
// - an existing file the user may not write is refused and stays as it is;
// - a writable file that may not be replaced (its directory may not be
//   written, it has several hard links, its owner could not be kept) is
//   rewritten in place, its whole old contents kept in memory and put back
//   if any step fails; an old file over SAVE_IN_PLACE_MAX is refused instead
//   (FileError::TooLong);
// - anything but a regular file is refused without being opened.
// Scratch files left by a process that was killed are removed by the next
// save of the same name. FileError::None on success.
FileError file_save(const char* name, const void* data, int32_t size);

constexpr int32_t SAVE_IN_PLACE_MAX = 1 << 20;

// Creates the named file with the size bytes as its contents, whole or not
// at all: written and synced beside the name, then given the name only if
// the name is still free. FileError::Exists when the name is taken (by
// anything, a dangling link too), with nothing changed.
FileError file_create_whole(const char* name, const void* data, int32_t size);

} // namespace mk52
