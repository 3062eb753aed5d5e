#include "platform/host/web/font/psf_font.h"
#include "platform/host/web/font/vga_font_build.h"

#include "platform/glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mk52 {
namespace {

using Bytes = std::vector<uint8_t>;

// A version 1 font of 256 glyphs of the given height: glyph g's lines all g,
// glyph g shows the code points table[g] (none for a missing entry).
Bytes psf1(uint8_t height, const std::vector<std::vector<uint16_t>>& table) {
    Bytes f = {0x36, 0x04, 0x02, height};
    for (int g = 0; g < 256; ++g)
        for (int line = 0; line < height; ++line)
            f.push_back(static_cast<uint8_t>(g));
    for (int g = 0; g < 256; ++g) {
        if (static_cast<std::size_t>(g) < table.size())
            for (uint16_t cp : table[g]) {
                f.push_back(cp & 0xFF);
                f.push_back(cp >> 8);
            }
        f.push_back(0xFF);
        f.push_back(0xFF);
    }
    return f;
}

// Every byte of the glyph table shown by glyph = byte, but the code points
// left out.
std::vector<std::vector<uint16_t>> table_without(std::vector<char32_t> left_out) {
    std::vector<std::vector<uint16_t>> t(256);
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = glyph_codepoint(static_cast<uint8_t>(b));
        bool out = false;
        for (char32_t l : left_out)
            out = out || l == cp;
        if (!out) t[b].push_back(static_cast<uint16_t>(cp));
    }
    return t;
}

TEST(VgaFont, EveryByteFromTheGlyphOfItsCodePoint) {
    // Glyph 5 also shows ► (as a second name), so 10h takes glyph 5.
    auto table = table_without({0x25BA});
    table[5].push_back(0x25BA);
    PsfFont font;
    Bytes data = psf1(16, table);
    const PsfError error = psf_parse(data.data(), data.size(), font);
    ASSERT_EQ(error, PsfError::None) << psf_error_text(error);
    EXPECT_EQ(font.height, 16);
    uint8_t plane[FONT_PLANE_BYTES];
    std::vector<MissingGlyph> missing;
    vga_font_build(font, plane, missing);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(plane['A' * 32], 'A');
    EXPECT_EQ(plane['A' * 32 + 15], 'A');
    EXPECT_EQ(plane['A' * 32 + 16], 0); // lines past the height are blank
    EXPECT_EQ(plane[0x10 * 32], 5);
    // 00h and 20h both show the space; the space's first glyph counts.
    EXPECT_EQ(plane[0x00 * 32], 0x00);
}

TEST(VgaFont, PointersFromTheTrianglesAndEveryMissingByteNamed) {
    // No ► or ◄, but ▶ and ◀ (as the console fonts have them): taken.
    auto table = table_without({0x25BA, 0x25C4, 0x2248, 0x263A});
    table[0x10].push_back(0x25B6);
    table[0x11].push_back(0x25C0);
    PsfFont font;
    Bytes data = psf1(8, table);
    const PsfError error = psf_parse(data.data(), data.size(), font);
    ASSERT_EQ(error, PsfError::None) << psf_error_text(error);
    uint8_t plane[FONT_PLANE_BYTES];
    std::vector<MissingGlyph> missing;
    vga_font_build(font, plane, missing);
    EXPECT_EQ(plane[0x10 * 32], 0x10);
    EXPECT_EQ(plane[0x11 * 32], 0x11);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].byte, 0x01);
    EXPECT_EQ(missing[0].codepoint, U'☺');
    EXPECT_EQ(missing[1].byte, 0xF7);
    EXPECT_EQ(missing[1].codepoint, U'≈');
}

TEST(VgaFont, Version2FontsAndDamagedFiles) {
    // A version 2 font: 2 glyphs of 16 lines, glyph 1 shows "Ж" and a
    // sequence (skipped), glyph 0 the space.
    Bytes f = {0x72, 0xB5, 0x4A, 0x86, 0,  0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
               2,    0,    0,    0,    16, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0};
    for (int g = 0; g < 2; ++g)
        for (int line = 0; line < 16; ++line)
            f.push_back(static_cast<uint8_t>(0x10 * g + 1));
    Bytes table = {' ', 0xFF, 0xD0, 0x96, 0xFE, 'e', 0xCC, 0x81, 0xFF};
    f.insert(f.end(), table.begin(), table.end());
    PsfFont font;
    const PsfError error = psf_parse(f.data(), f.size(), font);
    ASSERT_EQ(error, PsfError::None) << psf_error_text(error);
    EXPECT_EQ(font.glyph_of.at(U'Ж'), 1);
    EXPECT_EQ(font.glyph_of.at(U' '), 0);
    EXPECT_EQ(font.glyph_of.count(U'e'), 0u);

    // Each damaged file is refused for the reason it was damaged for, and
    // only for that one: every other part of it is sound.
    const Bytes cut(f.begin(), f.end() - 3);
    Bytes wide = f;
    wide[28] = 9;
    Bytes far_header = f;
    far_header[8] = 0xFF;
    far_header[9] = 0x7F;
    Bytes no_table = psf1(16, {});
    no_table[2] = 0;
    const Bytes with_table = psf1(16, {});
    const Bytes short_glyphs(with_table.begin(), with_table.begin() + 100);
    const Bytes v1_table_cut(with_table.begin(), with_table.end() - 1);
    struct Damaged {
        const char* what;
        const Bytes* data; // null: no data at all
        PsfError error;
        const char* text;
    };
    const Damaged damaged[] = {
        {"table cut", &cut, PsfError::TableCutShort, "Unicode table cut short"},
        {"version 1 table cut", &v1_table_cut, PsfError::TableCutShort, "Unicode table cut short"},
        {"9 wide", &wide, PsfError::NotEightWide, "the font is not 8 pixels wide"},
        {"header past the end", &far_header, PsfError::BadHeader, "bad header"},
        {"no table", &no_table, PsfError::NoUnicodeTable, "the font has no Unicode table"},
        {"glyphs cut", &short_glyphs, PsfError::GlyphsCutShort,
         "glyphs cut short or of a size no text mode has"},
        {"nothing", nullptr, PsfError::NotPsf, "not a PSF font"},
    };
    for (const Damaged& d : damaged) {
        const PsfError e = d.data != nullptr ? psf_parse(d.data->data(), d.data->size(), font)
                                             : psf_parse(nullptr, 0, font);
        EXPECT_EQ(e, d.error) << d.what << ": " << psf_error_text(e);
        EXPECT_STREQ(psf_error_text(e), d.text) << d.what;
    }
    // The sound version 1 font the two cut ones come from is read.
    EXPECT_EQ(psf_parse(with_table.data(), with_table.size(), font), PsfError::None);
}

// The console fonts the build takes the VGA font from (console-setup-linux).
Bytes console_font(const std::string& name) {
    const std::string command = "gzip -dc /usr/share/consolefonts/" + name;
    Bytes data;
    if (FILE* p = popen(command.c_str(), "r")) {
        uint8_t buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            data.insert(data.end(), buffer, buffer + n);
        pclose(p);
    }
    return data;
}

TEST(VgaFont, TheConsoleFontHasEveryGlyphTheOtherLacksSome) {
    for (const auto& [name, complete] :
         {std::pair{"FullCyrSlav-VGA16.psf.gz", true}, std::pair{"Uni2-VGA16.psf.gz", false}}) {
        Bytes data = console_font(name);
        ASSERT_FALSE(data.empty())
            << name << ": install console-setup-linux (scripts/install-deps web)";
        PsfFont font;
        const PsfError error = psf_parse(data.data(), data.size(), font);
        ASSERT_EQ(error, PsfError::None) << name << ": " << psf_error_text(error);
        EXPECT_EQ(font.height, 16);
        uint8_t plane[FONT_PLANE_BYTES];
        std::vector<MissingGlyph> missing;
        vga_font_build(font, plane, missing);
        EXPECT_EQ(missing.empty(), complete) << name;
    }
}

} // namespace
} // namespace mk52
