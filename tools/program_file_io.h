// Program files and listings on disk for mk52-prog. Names are used exactly
// as given, as shell tools do; "-" is standard input or output. Program
// files are written by the calculator's own code (mkc_write), with every
// rule of its F3: the old file stays whole until the new one is complete;
// they are read as text (read_listing_text) and told from listings by
// their header (mkc_decode).
#pragma once

#include "engine/calc_state.h"
#include "platform/files.h"

#include <cstdint>
#include <string>

namespace mk52 {

struct ProgramImage {
    uint8_t program[PROGRAM_SIZE]; // steps past the file's program are 0
};

// A listing longer than any program's needs to be: refused unread beyond.
constexpr std::size_t LISTING_MAX_BYTES = 1 << 20;
constexpr int LISTING_MAX_LINES = 4096;

// Writes the 262-byte file, replacing an existing one only once the new one
// is complete; "-" writes it to standard output (refused when that is a
// terminal). False with a message when it cannot be written; a ППЗУ image
// or a non-regular file is refused and left as it is.
bool write_program_image(const std::string& path, const ProgramImage& image, std::string& error);

// Why a file could not be written, for a message: "no such directory", ...
std::string write_error_text(FileError e);

enum class TextRead { Read, TooLong, Failed };

// Reads a listing ("-": standard input) in bounded pieces: TooLong past
// LISTING_MAX_BYTES or LISTING_MAX_LINES, Failed with a message when it
// cannot be read (anything but a regular file or "-" is refused unopened).
TextRead read_listing_text(const std::string& path, std::string& text, std::string& error);

} // namespace mk52
