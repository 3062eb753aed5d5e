/*
 * Turns an instruction code into its listing name through one constant table. Small constexpr
 * builders make the rows, and nesting them sets the flags. code_name does the searching;
 * code_takes_address and format_instruction_name both rely on it, the second joining prefix, label
 * and register into text. The table never changes at run time, so the functions can be called in
 * any order.
 */
#include "engine/instruction_names.h"

#include <cstdio>

namespace mk52 {

namespace {

// Filled by position in NameRow's field order; the last two flags are takes_address and key_only,
// so reordering the struct means changing these builders too.
constexpr NameRow plain(uint8_t code, const char* face, const char* ascii) {
    return {code, false, NamePrefix::None, face, ascii, false, false};
}
constexpr NameRow with_f(uint8_t code, const char* face, const char* ascii) {
    return {code, false, NamePrefix::F, face, ascii, false, false};
}
constexpr NameRow with_k(uint8_t code, const char* face, const char* ascii) {
    return {code, false, NamePrefix::K, face, ascii, false, false};
}
// Changes and returns a copy, so it can wrap a builder inside the table's initialiser. Only direct
// jumps use it: 0x51 is followed by an address cell, the register forms 0x80..0x8F are not.
constexpr NameRow jump(NameRow row) {
    row.takes_address = true;
    return row;
}
constexpr NameRow registers(NameRow row) {
    row.per_register = true;
    return row;
}
// K with a key that has no K function: the code the key loop makes anyway.
constexpr NameRow k_key(uint8_t code, const char* face, const char* ascii) {
    // The label alone is ambiguous here: "1" is code 0x01 without a prefix and 0x55 with K.
    NameRow row = with_k(code, face, ascii);
    row.key_only = true;
    return row;
}

} // namespace

// Face labels follow the face; where its font lacks a glyph the face makes do
// (x!=0, PI, o◄', ^, V, (+), the Latin look-alikes in B/O, C/П, ЗH ...), the
// name uses the real character, which the face's keys and labels stand for.
const NameRow NAME_ROWS[] = {
    // Keys without a prefix.
    plain(0x00, "0", "0"),
    plain(0x01, "1", "1"),
    plain(0x02, "2", "2"),
    plain(0x03, "3", "3"),
    plain(0x04, "4", "4"),
    plain(0x05, "5", "5"),
    plain(0x06, "6", "6"),
    plain(0x07, "7", "7"),
    plain(0x08, "8", "8"),
    plain(0x09, "9", "9"),
    plain(0x0A, ".", "."),
    plain(0x0B, "/-/", "/-/"),
    plain(0x0C, "ВП", "VP"),
    plain(0x0D, "Cx", "Cx"),
    plain(0x0E, "В↑", "V^"),
    plain(0x10, "+", "+"),
    plain(0x11, "-", "-"),
    plain(0x12, "×", "*"),
    plain(0x13, "÷", "/"),
    plain(0x14, "↔", "<->"),
    plain(0x2B, "А↑", "A^"),
    plain(0x2C, "↑↓", "^v"),
    plain(0x50, "С/П", "C/P"),
    jump(plain(0x51, "БП", "BP")),
    plain(0x52, "В/О", "V/O"),
    jump(plain(0x53, "ПП", "PP")),
    registers(plain(0x40, "x→П", "x->P")),
    registers(plain(0x60, "П→x", "P->x")),

    // Functions written above the keys in the F colour.
    with_f(0x0F, "Вx", "Vx"),
    with_f(0x15, "10^x", "10^x"),
    with_f(0x16, "e^x", "e^x"),
    with_f(0x17, "lg", "lg"),
    with_f(0x18, "ln", "ln"),
    with_f(0x19, "asin", "asin"),
    with_f(0x1A, "acos", "acos"),
    with_f(0x1B, "atg", "atg"),
    with_f(0x1C, "sin", "sin"),
    with_f(0x1D, "cos", "cos"),
    with_f(0x1E, "tg", "tg"),
    with_f(0x20, "π", "pi"),
    with_f(0x21, "√", "sqrt"),
    with_f(0x22, "x²", "x^2"),
    with_f(0x23, "1/x", "1/x"),
    with_f(0x24, "x^y", "x^y"),
    with_f(0x25, "⟳", "rot"),
    jump(with_f(0x57, "x≠0", "x!=0")),
    jump(with_f(0x58, "L2", "L2")),
    jump(with_f(0x59, "x≥0", "x>=0")),
    jump(with_f(0x5A, "L3", "L3")),
    jump(with_f(0x5B, "L1", "L1")),
    jump(with_f(0x5C, "x<0", "x<0")),
    jump(with_f(0x5D, "L0", "L0")),
    jump(with_f(0x5E, "x=0", "x=0")),

    // Functions written above the keys in the K colour.
    with_k(0x26, "°′→°", "o'->o"),
    with_k(0x2A, "°′″→°", "o'\"->o"),
    with_k(0x30, "°→°′″", "o->o'\""),
    with_k(0x31, "|x|", "|x|"),
    with_k(0x32, "ЗН", "ZN"),
    with_k(0x33, "°→°′", "o->o'"),
    with_k(0x34, "[x]", "[x]"),
    with_k(0x35, "{x}", "{x}"),
    with_k(0x36, "max", "max"),
    with_k(0x37, "∧", "and"),
    with_k(0x38, "∨", "or"),
    with_k(0x39, "⊕", "xor"),
    with_k(0x3A, "ИНВ", "INV"),
    with_k(0x3B, "СЧ", "SCH"),
    with_k(0x54, "НОП", "NOP"),
    k_key(0x27, "-", "-"),
    k_key(0x28, "×", "*"),
    k_key(0x29, "÷", "/"),
    k_key(0x55, "1", "1"),
    k_key(0x56, "2", "2"),
    registers(with_k(0x70, "x≠0", "x!=0")),
    registers(with_k(0x80, "БП", "BP")),
    registers(with_k(0x90, "x≥0", "x>=0")),
    registers(with_k(0xA0, "ПП", "PP")),
    registers(with_k(0xB0, "x→П", "x->P")),
    registers(with_k(0xC0, "x<0", "x<0")),
    registers(with_k(0xD0, "П→x", "P->x")),
    registers(with_k(0xE0, "x=0", "x=0")),
};
// Computed here because the header declares the array without a bound, where sizeof cannot be
// applied.
const int NAME_ROW_COUNT = sizeof NAME_ROWS / sizeof NAME_ROWS[0];

const char* name_prefix_text(NamePrefix prefix, NameSpelling spelling) {
    switch (prefix) {
    case NamePrefix::F:
        return "F";
    case NamePrefix::K:
        return spelling == NameSpelling::Face ? "К" : "K";
    case NamePrefix::None:
        break;
    }
    // Empty rather than null, so format_instruction_name can test its first character and print
    // it.
    return "";
}

// Expects 0..15: 9 gives '9', 10 gives 'a', 15 gives 'f'. There is no range check, so callers must
// first exclude the -1 of a row without registers.
char register_name(int reg) {
    return static_cast<char>(reg < 10 ? '0' + reg : 'a' + (reg - 10));
}

CodeName code_name(uint8_t code) {
    for (int i = 0; i < NAME_ROW_COUNT; ++i) {
        const NameRow& row = NAME_ROWS[i];
        // The lower bound is needed because the subtraction is signed: code 0x05 against row 0x40
        // gives -59, also below 16. Code 0x4A matches that row with register 10.
        if (row.per_register && code >= row.code && code - row.code < 16)
            return {&row, code - row.code};
        if (!row.per_register && code == row.code) return {&row, -1};
    }
    return {nullptr, -1};
}

bool code_takes_address(uint8_t code) {
    const CodeName n = code_name(code);
    return n.row != nullptr && n.row->takes_address;
}

int format_instruction_name(uint8_t code, NameSpelling spelling,
                            char (&out)[INSTRUCTION_NAME_SIZE]) {
    // Set first so that a code without a name still leaves a terminated, empty string.
    out[0] = '\0';
    const CodeName n = code_name(code);
    if (n.row == nullptr) return 0;
    const char* prefix = name_prefix_text(n.row->prefix, spelling);
    const char* label = spelling == NameSpelling::Face ? n.row->face : n.row->ascii;
    // The length is in bytes, so a Cyrillic letter counts two and an arrow three. The longest name
    // takes 16 of the 32 bytes; new labels must fit as well, since snprintf returns the
    // untruncated length.
    int length =
        std::snprintf(out, sizeof out, "%s%s%s", prefix, *prefix != '\0' ? " " : "", label);
    // Register 0 counts, hence >= 0. For code 0x43 in ASCII, "x->P" has length 4 and " 3" then
    // overwrites its terminator, giving 6.
    if (n.reg >= 0)
        length += std::snprintf(out + length, sizeof out - static_cast<std::size_t>(length), " %c",
                                register_name(n.reg));
    return length;
}

} // namespace mk52
