// Saving a whole small file under a name the user typed, safely and with no
// more rights than the user has.
#pragma once

#include "platform/files.h"

#include <cstdint>

namespace mk52 {

// Gives the named file the size bytes of data as its whole contents, doing
// no more than the user could by writing the file itself:
// - a new file, and an existing one that may be replaced, is written beside
//   it and renamed over it only once every byte is written, so a failure
//   never destroys the old contents; a replaced file keeps its mode and,
//   where the process may set them, its owner and group;
// - a symbolic link saves into the file it leads to, and the link stays;
// - an existing file the user may not write is refused and stays as it is;
// - a writable file that may not be replaced (its directory may not be
//   written, it has several hard links, its owner could not be kept) is
//   rewritten in place, its old bytes kept in memory and put back if the
//   write fails;
// - anything but a regular file is refused without being opened.
// FileError::None on success.
FileError file_save(const char* name, const void* data, int32_t size);

} // namespace mk52
