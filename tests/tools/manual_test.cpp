// The manual pages: they format without a warning, and the table of names in
// mk52-prog(1) is the name table of the code, row for row.
#include "engine/instruction_names.h"
#include "tools/name_lookup.h"
#include "tools_test_support.h"

#include <cstdio>
#include <sstream>

namespace mk52::test {
namespace {

// MK52_SOURCE_DIR has to be a string literal, as it is joined to "/docs/" when compiled. The
// closing slash lets page names be appended directly.
const std::string DOCS = MK52_SOURCE_DIR "/docs/";

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "БП" is four
// bytes but 2 here. Padding by size() would leave the columns of Cyrillic names too narrow.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The man page's own escapes for characters it would otherwise typeset.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '-')
            out += "\\-";
        else if (c == '\'')
            out += "\\(aq";
        else if (c == '^')
            out += "\\(ha";
        else
            out += c;
    }
    return out;
}

// Builds the name as the page prints it, with r standing for the register and NNN for the target,
// as in "К БП r" and "F x<0 NNN".
std::string name_column(const NameRow& row, NameSpelling spelling) {
    std::string name = name_prefix_text(row.prefix, spelling);
    if (!name.empty()) name += " ";
    name += spelling == NameSpelling::Face ? row.face : row.ascii;
    if (row.per_register) name += " r";
    if (row.takes_address) name += " NNN";
    return name;
}

TEST(Manual, TheNameTableIsTheCodes) {
    std::istringstream page(file_text(DOCS + "mk52-prog.1"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(page, line);)
        lines.push_back(line);
    for (int i = 0; i < NAME_ROW_COUNT; ++i) {
        const NameRow& row = NAME_ROWS[i];
        char code[8];
        std::snprintf(code, sizeof code, row.per_register ? "%02X+r" : "%02X", row.code);
        std::string line = code;
        // The code column is 8 wide; "1C" gets six spaces and "60+r" four.
        line.append(8 - line.size(), ' ');
        const std::string face = name_column(row, NameSpelling::Face);
        line += face;
        // The face name is padded to 16 characters, and a longer one still gets one space before
        // the ASCII name.
        line.append(characters(face) < 16 ? 16 - characters(face) : 1, ' ');
        line += name_column(row, NameSpelling::Ascii);
        // Escaping comes after padding, because "\-" is two characters in the source but one on
        // the page. The whole line must match and occur exactly once.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), escaped(line)), 1) << line;
    }
}

// The other spellings, one line each: the code and the name as read.
TEST(Manual, TheOtherSpellingsAreTheAliases) {
    const std::string page = file_text(DOCS + "mk52-prog.1");
    for (int i = 0; i < NAME_ALIAS_COUNT; ++i) {
        const NameAlias& a = NAME_ALIASES[i];
        char code[8];
        std::snprintf(code, sizeof code, a.per_register ? "%02X+r" : "%02X", a.code);
        std::string line = code;
        line.append(8 - line.size(), ' ');
        std::string name = name_prefix_text(a.prefix, NameSpelling::Face);
        if (!name.empty()) name += " ";
        name += a.label;
        if (a.per_register) name += " r";
        // The line ends on both sides make this a whole-line match, so an alias that merely begins
        // a longer line does not count.
        EXPECT_NE(page.find("\n" + escaped(line + name) + "\n"), std::string::npos) << line + name;
    }
}

using ManualPages = InTempDirectory;

TEST_F(ManualPages, FormatWithoutWarnings) {
    for (const char* page : {"mk52.1", "mk52-prog.1"}) {
        // -ww turns on all warnings and -z drops the formatted page, so the file receives
        // diagnostics alone. It is written anew for each page.
        const std::string command =
            "groff -k -man -Tutf8 -ww -z '" + DOCS + page + "' > warnings.txt 2>&1";
        // Both checks are needed, since groff can warn and still exit with 0.
        EXPECT_EQ(std::system(command.c_str()), 0) << page;
        EXPECT_EQ(file_text("warnings.txt"), "") << page;
    }
}

} // namespace
} // namespace mk52::test
