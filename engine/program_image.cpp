/*
 * Defines the header bytes that mkc_decode compares and mkc_encode copies.
 */
#include "engine/program_image.h"

namespace mk52 {

const uint8_t MKC_HEADER[MKC_HEADER_SIZE] = {0x00, 0x4D, 0x4B, 0x35, 0x32, 0x01};

} // namespace mk52
