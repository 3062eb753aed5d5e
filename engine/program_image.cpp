#include "engine/program_image.h"

#include <cstring>

namespace mk52 {

const uint8_t MKC_HEADER[MKC_HEADER_SIZE] = {0x00, 0x4D, 0x4B, 0x35, 0x32, 0x01};

int mkc_program_length(const uint8_t* data, int32_t size) {
    if (size < MKC_HEADER_SIZE || size > MKC_MAX_FILE) return -1;
    if (std::memcmp(data, MKC_HEADER, MKC_HEADER_SIZE) != 0) return -1;
    return size - MKC_HEADER_SIZE;
}

} // namespace mk52
