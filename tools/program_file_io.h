// Program files on disk for mk52-prog: read into a program memory image,
// written whole. Names are used exactly as given, as shell tools do.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <string>

namespace mk52 {

struct ProgramImage {
    uint8_t program[PROGRAM_SIZE]; // steps past the file's program are 0
};

// False with a message ("no such file", "not a program file", ...) when the
// file cannot be read or is not a program file.
bool read_program_image(const std::string& path, ProgramImage& image, std::string& error);

// Writes the 262-byte file, replacing an existing one. False with a message
// when it cannot be written completely.
bool write_program_image(const std::string& path, const ProgramImage& image, std::string& error);

} // namespace mk52
