#include "tools/name_lookup.h"

#include "engine/instruction_names.h"
#include "tools/utf8_text.h"

#include <map>
#include <vector>

namespace mk52 {

namespace {

// Cyrillic capitals that look like Latin ones, and those Latin letters.
constexpr char32_t LOOK_ALIKES[][2] = {
    {U'А', U'A'}, {U'В', U'B'}, {U'Е', U'E'}, {U'К', U'K'}, {U'М', U'M'}, {U'Н', U'H'},
    {U'О', U'O'}, {U'Р', U'P'}, {U'С', U'C'}, {U'Т', U'T'}, {U'Х', U'X'},
};

char32_t fold_letter(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
    if (c >= U'а' && c <= U'я') c -= U'а' - U'А';
    if (c == U'ё') c = U'Ё';
    for (const auto& pair : LOOK_ALIKES)
        if (c == pair[0]) return pair[1];
    if (c == U'−') return U'-';
    return c;
}

std::u32string folded_utf8(const char* text) {
    std::u32string s;
    std::size_t bad = 0;
    decode_utf8(text, s, bad); // the table's own names are UTF-8
    return fold_name(s);
}

std::u32string full_name(uint8_t code, NameSpelling spelling) {
    char name[INSTRUCTION_NAME_SIZE];
    format_instruction_name(code, spelling, name);
    return folded_utf8(name);
}

struct Names {
    std::map<std::u32string, uint8_t> codes;
    std::vector<std::u32string> register_stems; // "П->X", "KБП", ... folded
};

// Every name of the table once, in both spellings: the full names first, so
// that a short form never hides one.
Names build_names() {
    Names n;
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        if (code_name(code).row == nullptr) continue;
        for (NameSpelling sp : {NameSpelling::Face, NameSpelling::Ascii})
            n.codes.emplace(full_name(code, sp), code);
    }
    for (int i = 0; i < NAME_ROW_COUNT; ++i) {
        const NameRow& row = NAME_ROWS[i];
        for (NameSpelling sp : {NameSpelling::Face, NameSpelling::Ascii}) {
            const char* label = sp == NameSpelling::Face ? row.face : row.ascii;
            if (row.per_register) {
                n.register_stems.push_back(
                    fold_name(folded_utf8(name_prefix_text(row.prefix, sp)) + folded_utf8(label)));
            } else if (row.prefix != NamePrefix::None && !row.key_only) {
                n.codes.emplace(folded_utf8(label), row.code);
            }
        }
    }
    return n;
}

const Names& names() {
    static const Names n = build_names();
    return n;
}

} // namespace

bool is_name_blank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}

std::u32string fold_name(std::u32string_view text) {
    std::u32string out;
    for (char32_t c : text) {
        if (is_name_blank(c)) continue;
        if (c == U'→') {
            out += U"->";
            continue;
        }
        out += fold_letter(c);
    }
    return out;
}

int lookup_instruction(std::u32string_view name) {
    const auto& codes = names().codes;
    auto it = codes.find(fold_name(name));
    return it == codes.end() ? -1 : it->second;
}

bool bad_register(std::u32string_view name, std::u32string& given) {
    const std::u32string folded = fold_name(name);
    // The longest stem that begins the name: "KП->X" before "П->X".
    std::size_t best = 0;
    for (const std::u32string& stem : names().register_stems)
        if (stem.size() > best && folded.compare(0, stem.size(), stem) == 0) best = stem.size();
    if (best == 0 || best == folded.size()) return false;
    // What follows the stem, as it was typed.
    std::size_t wanted = folded.size() - best, begin = name.size();
    for (std::size_t taken = 0; begin > 0 && taken < wanted; --begin)
        taken += fold_name(name.substr(begin - 1, 1)).size();
    given = name.substr(begin);
    while (!given.empty() && is_name_blank(given.front()))
        given.erase(0, 1);
    return true;
}

} // namespace mk52
