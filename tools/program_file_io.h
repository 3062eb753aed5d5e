// Program files and listings on disk for mk52-prog. Names are used exactly
// as given, as shell tools do; "-" is standard input or output. Program
// files are read and written by the calculator's own code (mkc_read,
// mkc_write), with every rule of its F3: the old file stays whole until
// the new one is complete.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <string>

namespace mk52 {

struct ProgramImage {
    uint8_t program[PROGRAM_SIZE]; // steps past the file's program are 0
};

// A listing longer than any program's needs to be: refused unread beyond.
constexpr std::size_t LISTING_MAX_BYTES = 1 << 20;
constexpr int LISTING_MAX_LINES = 4096;

// False with a message ("no such file", "not a program file", ...) when the
// file cannot be read or is not a program file. Anything but a regular file
// is refused without being opened.
bool read_program_image(const std::string& path, ProgramImage& image, std::string& error);

// Writes the 262-byte file, replacing an existing one only once the new one
// is complete; "-" writes it to standard output (refused when that is a
// terminal). False with a message when it cannot be written; a ППЗУ image
// or a non-regular file is refused and left as it is.
bool write_program_image(const std::string& path, const ProgramImage& image, std::string& error);

enum class TextRead { Read, TooLong, Failed };

// Reads a listing ("-": standard input) in bounded pieces: TooLong past
// LISTING_MAX_BYTES or LISTING_MAX_LINES, Failed with a message when it
// cannot be read (anything but a regular file or "-" is refused unopened).
TextRead read_listing_text(const std::string& path, std::string& text, std::string& error);

} // namespace mk52
