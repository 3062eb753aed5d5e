/*
 * Maps a segment number to one of two byte arrays in the shared PcState and gives clipped access
 * to it. Any other segment reads as 0 and swallows writes. A write that passes the checks raises
 * one counter, once per call and even when the bytes stay the same, so a new count means that
 * memory may have changed, not that it has.
 */
#include "platform/video_memory.h"

#include "platform/pc_state.h"

#include <cstring>

namespace mk52 {

namespace {

uint8_t* segment_memory(uint16_t segment) {
    if (segment == VIDEO_SEGMENT_COLOUR) return pc().colour_memory;
    if (segment == VIDEO_SEGMENT_MONO) return pc().mono_memory;
    return nullptr;
}

} // namespace

uint8_t video_peek(uint16_t segment, uint32_t offset) {
    uint8_t* m = segment_memory(segment);
    return m != nullptr && offset < VIDEO_SEGMENT_SIZE ? m[offset] : 0;
}

void video_poke(uint16_t segment, uint32_t offset, uint8_t value) {
    uint8_t* m = segment_memory(segment);
    if (m == nullptr || offset >= VIDEO_SEGMENT_SIZE) return;
    m[offset] = value;
    ++pc().video_writes;
}

void video_write(uint16_t segment, uint32_t offset, const uint8_t* src, std::size_t count) {
    uint8_t* m = segment_memory(segment);
    if (m == nullptr || src == nullptr || offset >= VIDEO_SEGMENT_SIZE) return;
    // Subtracting from the size, not adding offset and count, cannot wrap: offset 0x7FFE with
    // count 10 gives n = 2.
    std::size_t n = count < VIDEO_SEGMENT_SIZE - offset ? count : VIDEO_SEGMENT_SIZE - offset;
    std::memmove(m + offset, src, n);
    ++pc().video_writes;
}

void video_read(uint16_t segment, uint32_t offset, uint8_t* dst, std::size_t count) {
    if (dst == nullptr) return;
    uint8_t* m = segment_memory(segment);
    std::size_t n = 0;
    if (m != nullptr && offset < VIDEO_SEGMENT_SIZE)
        n = count < VIDEO_SEGMENT_SIZE - offset ? count : VIDEO_SEGMENT_SIZE - offset;
    if (n > 0) std::memmove(dst, m + offset, n);
    if (count > n) std::memset(dst + n, 0, count - n);
}

uint16_t video_display_segment() {
    return pc().config.adapter == Adapter::Mono ? VIDEO_SEGMENT_MONO : VIDEO_SEGMENT_COLOUR;
}

const uint8_t* video_display_cells() {
    return segment_memory(video_display_segment());
}

uint32_t video_display_writes() {
    return pc().video_writes;
}

} // namespace mk52
