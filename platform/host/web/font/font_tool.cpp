// mk52-font: the emulated VGA's font, made at build time from a console font.
//   mk52-font FONT.psf OUT.cpp OUT.bin
// writes the font plane as a C++ array (for the web host) and as raw bytes
// (for the tests that read the page's pixels back). Fails, naming them, when
// a byte of the glyph table finds no glyph in the font.
#include "platform/host/web/font/vga_font_build.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    using namespace mk52;
    if (argc != 4) {
        std::fprintf(stderr, "usage: mk52-font FONT.psf OUT.cpp OUT.bin\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    in.clear(in.rdstate() & ~std::ios::eofbit); // reading to the end is how it should end
    PsfFont font;
    const PsfError error = in ? psf_parse(data.data(), data.size(), font) : PsfError::None;
    if (!in || error != PsfError::None) {
        std::fprintf(stderr, "mk52-font: %s: %s\n", argv[1],
                     !in ? "cannot read" : psf_error_text(error));
        return 1;
    }
    uint8_t plane[FONT_PLANE_BYTES];
    std::vector<MissingGlyph> missing;
    vga_font_build(font, plane, missing);
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "mk52-font: %s has no glyph for %zu bytes of the glyph table:", argv[1],
                     missing.size());
        for (const MissingGlyph& m : missing)
            std::fprintf(stderr, " %02Xh (U+%04X)", m.byte, static_cast<unsigned>(m.codepoint));
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::string source = "// Made by mk52-font from the console font at build time.\n"
                         "#include \"platform/host/web/web_font.h\"\n\n"
                         "namespace mk52 {\n\nconst uint8_t VGA_FONT[FONT_BYTES] = {";
    char hex[16];
    for (uint32_t i = 0; i < FONT_PLANE_BYTES; ++i) {
        std::snprintf(hex, sizeof hex, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", plane[i]);
        source += hex;
    }
    source += "\n};\n\n} // namespace mk52\n";
    std::ofstream cpp(argv[2], std::ios::binary);
    cpp << source;
    std::ofstream bin(argv[3], std::ios::binary);
    bin.write(reinterpret_cast<const char*>(plane), FONT_PLANE_BYTES);
    if (!cpp || !bin) {
        std::fprintf(stderr, "mk52-font: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
