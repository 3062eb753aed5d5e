#include "tools/name_lookup.h"

#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "platform/glyphs.h"
#include "tools/utf8_text.h"

#include <algorithm>
#include <map>
#include <vector>

namespace mk52 {

namespace {

constexpr NameAlias plain(uint8_t code, const char* label) {
    return {code, false, NamePrefix::None, label};
}
constexpr NameAlias with_f(uint8_t code, const char* label) {
    return {code, false, NamePrefix::F, label};
}
constexpr NameAlias with_k(uint8_t code, const char* label) {
    return {code, false, NamePrefix::K, label};
}
constexpr NameAlias registers(NameAlias alias) {
    alias.per_register = true;
    return alias;
}

} // namespace

// The spellings people copy from printed listings and the code table's
// legends. Forms that differ from a table name only in blanks, letter case,
// look-alike letters or superscripts need no row: folding reads them.
const NameAlias NAME_ALIASES[] = {
    plain(CODE_NEGATE, "+/-"),
    plain(CODE_ENTER, "B^"),
    plain(CODE_ENTER, "↑"),
    plain(CODE_DIVIDE, ":"),
    plain(CODE_SWAP, "XY"),
    plain(CODE_SWAP, "x↔y"),
    plain(CODE_SWAP, "x<->y"),
    registers(plain(CODE_STORE, "П")),
    registers(plain(CODE_STORE, "XП")),
    registers(plain(CODE_RECALL, "ИП")),
    registers(plain(CODE_RECALL, "ПX")),
    with_f(CODE_POW10, "10x"),
    with_f(CODE_EXP, "ex"),
    with_f(CODE_ARCSIN, "arcsin"),
    with_f(CODE_ARCSIN, "sin-1"),
    with_f(CODE_ARCCOS, "arccos"),
    with_f(CODE_ARCCOS, "cos-1"),
    with_f(CODE_ARCTAN, "arctg"),
    with_f(CODE_ARCTAN, "arctan"),
    with_f(CODE_ARCTAN, "tg-1"),
    with_f(CODE_TAN, "tan"),
    with_f(CODE_SQRT, "√x"),
    with_f(CODE_POWER, "xy"),
    with_k(CODE_ABS, "abs"),
    with_k(CODE_ABS, "abs(x)"),
    registers(with_k(CODE_ISTORE, "П")),
    registers(with_k(CODE_ISTORE, "XП")),
    registers(with_k(CODE_IRECALL, "ИП")),
    registers(with_k(CODE_IRECALL, "ПX")),
};
const int NAME_ALIAS_COUNT = sizeof NAME_ALIASES / sizeof NAME_ALIASES[0];

namespace {

// Cyrillic capitals that look like Latin ones, and those Latin letters; Д
// is the register d of printed listings (their registers а, в, с, д, е).
constexpr char32_t LOOK_ALIKES[][2] = {
    {U'А', U'A'}, {U'В', U'B'}, {U'Е', U'E'}, {U'К', U'K'}, {U'М', U'M'}, {U'Н', U'H'},
    {U'О', U'O'}, {U'Р', U'P'}, {U'С', U'C'}, {U'Т', U'T'}, {U'Х', U'X'}, {U'Д', U'D'},
};

// Superscripts and dashes, as the plain characters they stand for.
constexpr char32_t PLAIN_FORMS[][2] = {
    {U'−', U'-'}, {U'–', U'-'}, {U'⁻', U'-'}, {U'¹', U'1'}, {U'²', U'2'},
    {U'³', U'3'}, {U'ˣ', U'X'}, {U'ʸ', U'Y'}, {U'ⁿ', U'N'},
};

char32_t fold_letter(char32_t c) {
    c = letter_upper_case(c);
    for (const auto& pair : LOOK_ALIKES)
        if (c == pair[0]) return pair[1];
    for (const auto& pair : PLAIN_FORMS)
        if (c == pair[0]) return pair[1];
    return c;
}

std::u32string utf32(const std::string& text) {
    std::u32string s;
    std::size_t bad = 0;
    decode_utf8(text, s, bad); // the tables' own names are UTF-8
    return s;
}

// One accepted name: folded for matching, and as it is shown in a
// suggestion.
struct Entry {
    uint8_t code;
    std::string shown;
};

struct Names {
    std::map<std::u32string, Entry> codes;
    std::vector<std::u32string> register_stems; // "П->X", "KБП", "ИП"... folded
};

// A label with its prefix ("F arcsin"), and with a register ("ИП 2").
std::string spelled(NamePrefix prefix, NameSpelling spelling, const char* label, int reg) {
    std::string s = name_prefix_text(prefix, spelling);
    if (!s.empty()) s += ' ';
    s += label;
    if (reg >= 0) {
        s += ' ';
        s += register_name(reg);
    }
    return s;
}

struct Spelling {
    uint8_t code;
    bool per_register, short_form_allowed;
    NamePrefix prefix;
    NameSpelling spelling;
    const char* label;
};

// Every spelling of the name table and of the aliases.
std::vector<Spelling> all_spellings() {
    std::vector<Spelling> out;
    for (int i = 0; i < NAME_ROW_COUNT; ++i) {
        const NameRow& row = NAME_ROWS[i];
        for (NameSpelling sp : {NameSpelling::Face, NameSpelling::Ascii})
            out.push_back({row.code, row.per_register, !row.key_only, row.prefix, sp,
                           sp == NameSpelling::Face ? row.face : row.ascii});
    }
    for (int i = 0; i < NAME_ALIAS_COUNT; ++i) {
        const NameAlias& a = NAME_ALIASES[i];
        out.push_back({a.code, a.per_register, true, a.prefix, NameSpelling::Face, a.label});
    }
    return out;
}

// Every name once: the table's full names first, then the aliases' full
// names, then the short forms without F or К, so that a short form never
// hides a full name ("XY" is ↔, "F xy" is x^y).
Names build_names() {
    Names n;
    const std::vector<Spelling> spellings = all_spellings();
    const auto add = [&n](const std::string& name, uint8_t code, std::string shown = "") {
        n.codes.emplace(fold_name(utf32(name)), Entry{code, shown.empty() ? name : shown});
    };
    for (const Spelling& s : spellings) {
        if (s.per_register) {
            n.register_stems.push_back(
                fold_name(utf32(spelled(s.prefix, s.spelling, s.label, -1))));
            for (int r = 0; r < REGISTER_COUNT; ++r)
                add(spelled(s.prefix, s.spelling, s.label, r), static_cast<uint8_t>(s.code + r));
        } else {
            add(spelled(s.prefix, s.spelling, s.label, -1), s.code);
        }
    }
    for (const Spelling& s : spellings)
        if (!s.per_register && s.prefix != NamePrefix::None && s.short_form_allowed)
            add(s.label, s.code, spelled(s.prefix, s.spelling, s.label, -1));
    return n;
}

const Names& names() {
    static const Names n = build_names();
    return n;
}

std::size_t edit_distance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool register_like(std::u32string_view s) {
    if (s.size() == 1) return true;
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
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
    return it == codes.end() ? -1 : it->second.code;
}

bool bad_register(std::u32string_view name, std::u32string& given) {
    const std::u32string folded = fold_name(name);
    // The longest stem that begins the name: "KП->X" before "П->X".
    std::size_t best = 0;
    for (const std::u32string& stem : names().register_stems)
        if (stem.size() > best && folded.compare(0, stem.size(), stem) == 0) best = stem.size();
    if (best == 0 || best == folded.size()) return false;
    if (!register_like(std::u32string_view(folded).substr(best))) return false;
    // What follows the stem, as it was typed.
    std::size_t wanted = folded.size() - best, begin = name.size();
    for (std::size_t taken = 0; begin > 0 && taken < wanted; --begin)
        taken += fold_name(name.substr(begin - 1, 1)).size();
    given = name.substr(begin);
    while (!given.empty() && is_name_blank(given.front()))
        given.erase(0, 1);
    return true;
}

std::vector<std::string> nearest_names(std::u32string_view name) {
    const std::u32string folded = fold_name(name);
    // Near: one or two edits, and fewer than the name has characters, so
    // that "F" alone is not near every function.
    const std::size_t most = std::min<std::size_t>(2, folded.size() > 0 ? folded.size() - 1 : 0);
    std::size_t best = most + 1;
    std::vector<const Entry*> found;
    for (const auto& [key, entry] : names().codes) {
        const std::size_t d = edit_distance(folded, key);
        if (d > most || d > best) continue;
        if (d < best) {
            best = d;
            found.clear();
        }
        found.push_back(&entry);
    }
    std::vector<std::string> out;
    std::vector<uint8_t> codes;
    for (const Entry* e : found) {
        if (std::find(codes.begin(), codes.end(), e->code) != codes.end()) continue;
        codes.push_back(e->code);
        out.push_back(e->shown);
        if (out.size() == 3) break;
    }
    return out;
}

} // namespace mk52
