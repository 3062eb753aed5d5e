// Text video memory: the cell arrays at B800h (colour) and B000h
// (monochrome). A cell is the character byte followed by the attribute byte;
// cell (row, col) of the 80-column screen lies at (row * 80 + col) * 2.
// Every access is clipped to the segment: nothing outside it is touched.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mk52 {

constexpr uint16_t VIDEO_SEGMENT_COLOUR = 0xB800;
constexpr uint16_t VIDEO_SEGMENT_MONO = 0xB000;
constexpr uint32_t VIDEO_SEGMENT_SIZE = 0x8000; // bytes kept per segment
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

// An attribute byte: foreground colour in bits 0-3 (bit 3 the bright half),
// background in bits 4-6, bit 7 blinking.
constexpr uint8_t ATTR_FOREGROUND = 0x0F;
constexpr uint8_t ATTR_BRIGHT = 0x08;
constexpr uint8_t ATTR_BLINK = 0x80;
constexpr int attr_foreground(uint8_t attr) {
    return attr & ATTR_FOREGROUND;
}
constexpr int attr_background(uint8_t attr) {
    return (attr >> 4) & 0x07;
}

uint8_t video_peek(uint16_t segment, uint32_t offset);
void video_poke(uint16_t segment, uint32_t offset, uint8_t value);

// Block copies; the part of the range outside the segment is skipped (reads
// of it give 0).
void video_write(uint16_t segment, uint32_t offset, const uint8_t* src, std::size_t count);
void video_read(uint16_t segment, uint32_t offset, uint8_t* dst, std::size_t count);

} // namespace mk52
