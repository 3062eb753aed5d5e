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
    std::string error;
    Bytes data = psf1(16, table);
    ASSERT_TRUE(psf_parse(data.data(), data.size(), font, error)) << error;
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
    std::string error;
    Bytes data = psf1(8, table);
    ASSERT_TRUE(psf_parse(data.data(), data.size(), font, error)) << error;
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
    std::string error;
    ASSERT_TRUE(psf_parse(f.data(), f.size(), font, error)) << error;
    EXPECT_EQ(font.glyph_of.at(U'Ж'), 1);
    EXPECT_EQ(font.glyph_of.at(U' '), 0);
    EXPECT_EQ(font.glyph_of.count(U'e'), 0u);

    const Bytes cut(f.begin(), f.end() - 3);
    EXPECT_FALSE(psf_parse(cut.data(), cut.size(), font, error));
    EXPECT_EQ(error, "Unicode table cut short");
    Bytes wide = f;
    wide[28] = 9;
    EXPECT_FALSE(psf_parse(wide.data(), wide.size(), font, error));
    Bytes no_table = psf1(16, {});
    no_table[2] = 0;
    EXPECT_FALSE(psf_parse(no_table.data(), no_table.size(), font, error));
    EXPECT_EQ(error, "the font has no Unicode table");
    const Bytes short_glyphs(no_table.begin(), no_table.begin() + 100);
    EXPECT_FALSE(psf_parse(short_glyphs.data(), short_glyphs.size(), font, error));
    EXPECT_FALSE(psf_parse(nullptr, 0, font, error));
    EXPECT_EQ(error, "not a PSF font");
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
        std::string error;
        ASSERT_TRUE(psf_parse(data.data(), data.size(), font, error)) << name << ": " << error;
        EXPECT_EQ(font.height, 16);
        uint8_t plane[FONT_PLANE_BYTES];
        std::vector<MissingGlyph> missing;
        vga_font_build(font, plane, missing);
        EXPECT_EQ(missing.empty(), complete) << name;
    }
}

} // namespace
} // namespace mk52
