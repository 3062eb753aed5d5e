// Program files (".MKC") read and written in one place, for the calculator's
// F3 and F4 and for mk52-prog alike. Names are used exactly as given.
#pragma once

#include "engine/calc_state.h"
#include "engine/program_image.h"
#include "platform/files.h"

#include <cstdint>

namespace mk52 {

enum class MkcError : uint8_t {
    None,
    NotProgram, // no program file header
    TooLong,    // more than 256 program steps
    PpzuImage,  // a save onto a ППЗУ image (20005 bytes ending in MK52L)
    File,       // the file could not be read or written: see the FileError
};

// Reads the program file at path into program: its steps from step 0, the
// steps past them left as they are (*steps, when given, says how many the
// file holds). Anything but a regular file is refused without being opened.
// On failure program is unchanged.
MkcError mkc_read(const char* path, uint8_t* program, FileError& file_error,
                  int32_t* steps = nullptr);

// The same check on a file's bytes already read.
MkcError mkc_decode(const uint8_t* data, int32_t size, uint8_t* program, int32_t* steps);

// Writes the 262-byte file of all 256 steps through file_save, with every
// rule it keeps (the old file whole until the new one is). A ППЗУ image,
// whatever its name, is refused and kept.
MkcError mkc_write(const char* path, const uint8_t* program, FileError& file_error);

// The 262 bytes of the file for the program.
void mkc_encode(const uint8_t* program, uint8_t* file_bytes);

// True when the name leads to a regular file that is a ППЗУ image by its
// size and trailer.
bool is_ppzu_image(const char* path);

} // namespace mk52
