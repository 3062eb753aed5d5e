/*
 * Turns a whole PSF font held in memory into a PsfFont. psf_parse tells the two versions apart by
 * their first bytes, checks the header, has read_glyphs copy the bitmaps and then hands the bytes
 * behind them to the table reader of that version. The glyphs must come first: both table readers
 * take the number of lists to expect from font.glyphs.
 */
#include "platform/host/web/font/psf_font.h"

#include "platform/glyphs.h"

namespace mk52 {

namespace {

// Built byte by byte, so neither the alignment of p nor the host's byte order matters: 72 B5 4A 86
// gives 0x864AB572. The caller makes sure that four bytes are there.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

PsfError read_glyphs(const uint8_t* data, std::size_t size, std::size_t offset, uint32_t count,
                     uint32_t height, PsfFont& font) {
    // The limits on height and count are tested before the product is formed, which keeps it at
    // 65536 * 32 bytes or less. Passing this test also means the table offset worked out in
    // psf_parse lies within the file, so size - table cannot wrap.
    if (height == 0 || height > 32 || count == 0 || count > 65536 ||
        offset + static_cast<std::size_t>(count) * height > size)
        return PsfError::GlyphsCutShort;
    font.height = static_cast<int>(height);
    font.glyphs.assign(count, {});
    for (uint32_t g = 0; g < count; ++g) {
        const uint8_t* p = data + offset + static_cast<std::size_t>(g) * height;
        font.glyphs[g].assign(p, p + height);
    }
    return PsfError::None;
}

void map_first(PsfFont& font, char32_t cp, int glyph) {
    font.glyph_of.emplace(cp, glyph); // a code point named twice keeps its first glyph
}

// Version 1: 16-bit code points per glyph, FFFEh starts a sequence (skipped:
// sequences are combined characters), FFFFh ends the glyph's list.
PsfError psf1_table(const uint8_t* p, std::size_t n, PsfFont& font) {
    std::size_t i = 0;
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        bool in_sequence = false;
        for (;;) {
            if (i + 2 > n) return PsfError::TableCutShort;
            const uint16_t v = static_cast<uint16_t>(p[i] | p[i + 1] << 8);
            i += 2;
            // Tested before the sequence flag matters, so a list ends here even inside a sequence.
            if (v == 0xFFFF) break;
            if (v == 0xFFFE)
                in_sequence = true;
            else if (!in_sequence)
                map_first(font, v, static_cast<int>(g));
        }
    }
    return PsfError::None;
}

// Version 2: UTF-8 per glyph, FEh starts a sequence, FFh ends the list.
PsfError psf2_table(const uint8_t* p, std::size_t n, PsfFont& font) {
    std::size_t i = 0;
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        bool in_sequence = false;
        for (;;) {
            if (i >= n) return PsfError::TableCutShort;
            const uint8_t b = p[i];
            // Neither FFh nor FEh occurs in UTF-8, so both can be tested before decoding.
            if (b == 0xFF) {
                ++i;
                break;
            }
            if (b == 0xFE) {
                in_sequence = true;
                ++i;
                continue;
            }
            // A byte that starts no character is passed over: the list of
            // this glyph still ends at its FFh.
            std::size_t len = 1;
            const int32_t cp = utf8_decode(reinterpret_cast<const char*>(p + i), n - i, len);
            i += len;
            // Characters of a sequence are decoded too, but only to step over them.
            if (cp >= 0 && !in_sequence)
                map_first(font, static_cast<char32_t>(cp), static_cast<int>(g));
        }
    }
    return PsfError::None;
}

} // namespace

const char* psf_error_text(PsfError e) {
    switch (e) {
    case PsfError::None:
        return "no error";
    case PsfError::NotPsf:
        return "not a PSF font";
    case PsfError::NotEightWide:
        return "the font is not 8 pixels wide";
    case PsfError::NoUnicodeTable:
        return "the font has no Unicode table";
    case PsfError::BadHeader:
        return "bad header";
    case PsfError::GlyphsCutShort:
        return "glyphs cut short or of a size no text mode has";
    case PsfError::TableCutShort:
        return "Unicode table cut short";
    }
    return "unknown error";
}

PsfError psf_parse(const uint8_t* data, std::size_t size, PsfFont& font) {
    // Nothing of an earlier font survives. After a table error the font still holds its glyphs and
    // the mappings read so far, so the result counts only with PsfError::None.
    font = PsfFont{};
    if (data == nullptr) size = 0;
    if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        const uint8_t mode = data[2];
        const uint32_t count = (mode & 0x01) ? 512 : 256;
        // Either bit announces a table: mode 03h means 512 glyphs with one.
        if ((mode & 0x06) == 0) return PsfError::NoUnicodeTable;
        if (const PsfError e = read_glyphs(data, size, 4, count, data[3], font);
            e != PsfError::None)
            return e;
        // With 256 glyphs of 16 lines the table starts at 4 + 4096 = 4100.
        const std::size_t table = 4 + static_cast<std::size_t>(count) * data[3];
        return psf1_table(data + table, size - table, font);
    }
    if (size >= 32 && le32(data) == 0x864AB572) {
        const uint32_t header = le32(data + 8), flags = le32(data + 12), count = le32(data + 16),
                       bytes = le32(data + 20), height = le32(data + 24), width = le32(data + 28);
        // Eight pixels fill one byte per line, so a glyph must take as many bytes as it has lines.
        if (width != 8 || bytes != height) return PsfError::NotEightWide;
        if ((flags & 1) == 0) return PsfError::NoUnicodeTable;
        if (header < 32 || header > size) return PsfError::BadHeader;
        if (const PsfError e = read_glyphs(data, size, header, count, height, font);
            e != PsfError::None)
            return e;
        const std::size_t table = header + static_cast<std::size_t>(count) * height;
        return psf2_table(data + table, size - table, font);
    }
    return PsfError::NotPsf;
}

} // namespace mk52
