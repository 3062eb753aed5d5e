/*
 * Shows and removes the mouse pointer on a text screen, either by swapping the colours of one cell
 * or by an arrow spread over nine redefined characters. For the arrow, the characters in a 3 by 3
 * block of cells are saved, their glyphs are merged with the arrow and loaded into the font, and
 * the nine pointer codes are put on the screen; erasing writes the saved characters back.
 * MouseState holds one saved block and one saved attribute, so a drawn pointer has to be erased
 * before the next draw.
 */
#include "input/mouse_pointer.h"

#include "platform/ports.h"
#include "platform/stdout.h"
#include "platform/video_memory.h"

namespace mk52 {

const uint32_t POINTER_MASK[16] = {
    0x3FFFFFFF, 0x1FFFFFFF, 0x0FFFFFFF, 0x07FFFFFF, 0x03FFFFFF, 0x01FFFFFF, 0x00FFFFFF, 0x007FFFFF,
    0x003FFFFF, 0x007FFFFF, 0x01FFFFFF, 0x10FFFFFF, 0xB0FFFFFF, 0xF87FFFFF, 0xF87FFFFF, 0xFCFFFFFF,
};

const uint32_t POINTER_IMAGE[16] = {
    0x00000000, 0x40000000, 0x60000000, 0x70000000, 0x78000000, 0x7C000000, 0x7E000000, 0x7F000000,
    0x7F800000, 0x7F000000, 0x7C000000, 0x46000000, 0x06000000, 0x03000000, 0x03000000, 0x00000000,
};

namespace {

// A font slot takes 32 bytes whatever the character height, so code 208 starts at 208 * 32 = 6656.
constexpr uint32_t FONT_BYTES_PER_CODE = 32;

// A cell is two bytes, character then attribute: with 80 columns, row 2, column 5 gives (2 * 80 +
// 5) * 2 = 330, and its attribute is at 331.
uint32_t cell_offset(const MouseState& m, int row, int column) {
    return static_cast<uint32_t>((row * m.screen_columns + column) * 2);
}

// The arrow's block reaches two cells right of and below the pointer cell. Without this test,
// column 80 of an 80-column row would address the first cell of the next row.
bool cell_exists(const MouseState& m, int row, int column) {
    return row >= 0 && column >= 0 && row < m.screen_rows && column < m.screen_columns;
}

// bytes[3] becomes bits 31 to 24, the leftmost pixels, so a right shift of the word moves pixels
// right across cell borders.
uint32_t glyph_word(const uint8_t bytes[4]) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void set_glyph_word(uint8_t bytes[4], uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

// Plane 2 (the font) mapped at A000h for reading.
void font_open() {
    // Interrupts stay off until the last port write, so no maskable interrupt handler runs with
    // the registers half switched.
    interrupts_disable();
    port_out16(PORT_SEQUENCER, vga_register(SEQ_MEMORY_MODE, 0x07)); // planes in sequence
    port_out16(PORT_GRAPHICS, vga_register(GC_READ_MAP, 2));
    port_out16(PORT_GRAPHICS, vga_register(GC_MODE, 0x00));
    port_out16(PORT_GRAPHICS, vga_register(GC_MISC, 0x04)); // at A000h, 64 KiB
    interrupts_enable();
}

// Back to the text-mode settings.
void font_close() {
    interrupts_disable();
    // Writes go to planes 0 and 1 again, characters and attributes; left on plane 2, they would
    // change the font instead of the text.
    port_out16(PORT_SEQUENCER, vga_register(SEQ_MAP_MASK, 0x03));
    port_out16(PORT_SEQUENCER, vga_register(SEQ_MEMORY_MODE, 0x03));
    port_out16(PORT_GRAPHICS, vga_register(GC_READ_MAP, 0));
    port_out16(PORT_GRAPHICS, vga_register(GC_MODE, 0x10));
    port_out16(PORT_GRAPHICS, vga_register(GC_MISC, 0x0E));
    interrupts_enable();
}

void save_grid(MouseState& m) {
    if (m.grid_saved) stdout_write("Request to save grid when is wasn't erased!!\n");
    m.grid_saved = 1;
    // The block keeps its own position because the pointer's may have changed by the time
    // graphic_pointer_erase needs it.
    m.grid_column = m.pointer_column;
    m.grid_row = m.pointer_row;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int row = m.grid_row + r, column = m.grid_column + c;
            // Cells beyond the screen edge are not saved; their glyphs are
            // composed from code 0 and never shown.
            m.grid_chars[3 * r + c] = cell_exists(m, row, column)
                                          ? video_peek(m.video_segment, cell_offset(m, row, column))
                                          : 0;
        }
}

void compose_glyphs(MouseState& m) {
    const int height = m.char_height;
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < height; ++s) {
            // One record is one scan line across the block: byte 3 is the left cell, 2 the middle,
            // 1 the right. Byte 0 lies beyond the block and never reaches the font.
            uint8_t* record = m.glyph_rows[r * height + s];
            record[1] = vga_read(m.grid_chars[3 * r + 2] * FONT_BYTES_PER_CODE + s);
            record[2] = vga_read(m.grid_chars[3 * r + 1] * FONT_BYTES_PER_CODE + s);
            record[3] = vga_read(m.grid_chars[3 * r] * FONT_BYTES_PER_CODE + s);
        }
    const int d = m.pixel_x % 8;
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): read_screen_size never leaves it 0
    const int f = m.pixel_y % height;
    // Shifting the mask right brings zeros into its top d bits, which would blank the screen
    // pixels left of the arrow; top_bits sets them again. For d = 3, mask row 0 becomes 0x07FFFFFF
    // | 0xE0000000 = 0xE7FFFFFF, which clears only pixels 3 and 4.
    const uint32_t top_bits = d == 0 ? 0 : ~(0xFFFFFFFFu >> d);
    // f < height <= 24, so f + 15 stays inside the 72 records.
    for (int i = 0; i < 16; ++i) {
        uint8_t* record = m.glyph_rows[f + i];
        set_glyph_word(record, glyph_word(record) & ((POINTER_MASK[i] >> d) | top_bits));
    }
    for (int i = 0; i < 16; ++i) {
        uint8_t* record = m.glyph_rows[f + i];
        set_glyph_word(record, glyph_word(record) | (POINTER_IMAGE[i] >> d));
    }
}

void write_glyphs(const MouseState& m) {
    port_out16(PORT_SEQUENCER, vga_register(SEQ_MAP_MASK, 0x04)); // write plane 2 only
    const int height = m.char_height;
    for (int r = 0; r < 3; ++r) {
        const uint32_t code = POINTER_FIRST_CODE + 3 * r;
        for (int s = 0; s < height; ++s) {
            const uint8_t* record = m.glyph_rows[r * height + s];
            vga_write(code * FONT_BYTES_PER_CODE + s, record[3]);
            vga_write((code + 1) * FONT_BYTES_PER_CODE + s, record[2]);
            vga_write((code + 2) * FONT_BYTES_PER_CODE + s, record[1]);
        }
    }
}

void place_grid(const MouseState& m) {
    if (m.pointer_column != m.grid_column || m.pointer_row != m.grid_row)
        stdout_write("Request to draw cursor where we didn't save it!!!\n");
    // Only character bytes change, so each cell under the arrow keeps its own colours.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int row = m.pointer_row + r, column = m.pointer_column + c;
            if (cell_exists(m, row, column))
                video_poke(m.video_segment, cell_offset(m, row, column),
                           static_cast<uint8_t>(POINTER_FIRST_CODE + 3 * r + c));
        }
}

} // namespace

void colour_pointer_draw(MouseState& m) {
    if (!cell_exists(m, m.pointer_row, m.pointer_column)) return;
    uint32_t at = cell_offset(m, m.pointer_row, m.pointer_column) + 1;
    uint8_t attribute = video_peek(m.video_segment, at);
    m.saved_attribute = attribute;
    // The swap would carry the bright bit into bit 7, which normally means blinking, so it is
    // dropped first; 0x17 becomes 0x71. The saved attribute still has it.
    attribute = static_cast<uint8_t>(attribute & ~ATTR_BRIGHT);
    attribute = static_cast<uint8_t>((attribute << 4) | (attribute >> 4));
    video_poke(m.video_segment, at, attribute);
}

void colour_pointer_erase(MouseState& m) {
    // Goes by the cell pointer_draw recorded, since the current pointer cell may already be a new
    // one.
    if (!cell_exists(m, m.drawn_row, m.drawn_column)) return;
    video_poke(m.video_segment, cell_offset(m, m.drawn_row, m.drawn_column) + 1,
               static_cast<uint8_t>(m.saved_attribute));
}

void graphic_pointer_draw(MouseState& m) {
    // The order matters: characters are read before place_grid overwrites them, and both steps
    // touch text memory only while the text-mode register settings are in force.
    save_grid(m);
    font_open();
    compose_glyphs(m);
    write_glyphs(m);
    font_close();
    place_grid(m);
}

void graphic_pointer_erase(MouseState& m) {
    if (!m.grid_saved) stdout_write("Request to erase the cursor that wasn't saved!!\n");
    m.grid_saved = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int row = m.grid_row + r, column = m.grid_column + c;
            if (cell_exists(m, row, column))
                video_poke(m.video_segment, cell_offset(m, row, column), m.grid_chars[3 * r + c]);
        }
}

void pointer_draw(MouseState& m) {
    if (m.graphic_pointer)
        graphic_pointer_draw(m);
    else
        colour_pointer_draw(m);
    m.drawn_column = m.pointer_column;
    m.drawn_row = m.pointer_row;
    m.drawn = 1;
}

void pointer_erase(MouseState& m) {
    if (m.graphic_pointer)
        graphic_pointer_erase(m);
    else
        colour_pointer_erase(m);
}

} // namespace mk52
