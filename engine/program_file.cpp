#include "engine/program_file.h"

#include "engine/ppzu.h"
#include "platform/file_save.h"

#include <cstring>

namespace mk52 {

MkcError mkc_decode(const uint8_t* data, int32_t size, uint8_t* program, int32_t* steps) {
    if (size < MKC_HEADER_SIZE || std::memcmp(data, MKC_HEADER, MKC_HEADER_SIZE) != 0)
        return MkcError::NotProgram;
    if (size > MKC_MAX_FILE) return MkcError::TooLong;
    const int32_t n = size - MKC_HEADER_SIZE;
    std::memcpy(program, data + MKC_HEADER_SIZE, static_cast<std::size_t>(n));
    if (steps != nullptr) *steps = n;
    return MkcError::None;
}

MkcError mkc_read(const char* path, uint8_t* program, FileError& file_error, int32_t* steps) {
    const FileHandle h = file_open(path, FILE_READ_ONLY);
    if (h == FILE_NONE) {
        file_error = file_last_error();
        return MkcError::File;
    }
    // The whole file first (one byte more than the largest, to see a longer
    // one), so a refused or short file leaves the program untouched.
    uint8_t data[MKC_MAX_FILE + 1];
    const int32_t n = file_read(h, data, sizeof data);
    file_error = file_last_error();
    file_close(h);
    if (n < 0) return MkcError::File;
    file_error = FileError::None;
    return mkc_decode(data, n, program, steps);
}

void mkc_encode(const uint8_t* program, uint8_t* file_bytes) {
    std::memcpy(file_bytes, MKC_HEADER, MKC_HEADER_SIZE);
    std::memcpy(file_bytes + MKC_HEADER_SIZE, program, PROGRAM_SIZE);
}

bool is_ppzu_image(const char* path) {
    if (file_kind(path) != FileKind::Regular) return false;
    const FileHandle h = file_open(path, FILE_READ_ONLY);
    if (h == FILE_NONE) return false;
    std::string not_whole;
    const bool image = ppzu_image_is_whole(h, not_whole);
    file_close(h);
    return image;
}

MkcError mkc_write(const char* path, const uint8_t* program, FileError& file_error) {
    file_error = FileError::None;
    // A program saved over the ППЗУ image would destroy two banks of it.
    if (is_ppzu_image(path)) return MkcError::PpzuImage;
    uint8_t data[MKC_MAX_FILE];
    mkc_encode(program, data);
    file_error = file_save(path, data, sizeof data);
    return file_error == FileError::None ? MkcError::None : MkcError::File;
}

} // namespace mk52
