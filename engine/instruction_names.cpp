/*
 * Turns an instruction code into its listing text: code_name finds the table row and register, and
 * format_instruction_name joins prefix, label and register character from them.
 */
#include "engine/instruction_names.h"

#include <cstdio>

namespace mk52 {

const char* name_prefix_text(NamePrefix prefix, NameSpelling spelling) {
    switch (prefix) {
    case NamePrefix::F:
        return "F";
    case NamePrefix::K:
        // The first letter is Cyrillic, two bytes in UTF-8, the second Latin.
        return spelling == NameSpelling::Face ? "К" : "K";
    case NamePrefix::None:
        break;
    }
    return "";
}

char register_name(int reg) {
    return static_cast<char>(reg < 10 ? '0' + reg : 'a' + (reg - 10));
}

CodeName code_name(uint8_t code) {
    const InstructionRow* row = instruction_row(code);
    if (row == nullptr) return {nullptr, -1};
    // The offset from the family's first code is the register: 0xDA in the row of 0xD0 gives 10,
    // written 'a'.
    return {row, row->per_register ? code - row->code : -1};
}

bool code_takes_address(uint8_t code) {
    const CodeName n = code_name(code);
    return n.row != nullptr && n.row->takes_address;
}

int format_instruction_name(uint8_t code, NameSpelling spelling,
                            char (&out)[INSTRUCTION_NAME_SIZE]) {
    out[0] = '\0';
    const CodeName n = code_name(code);
    if (n.row == nullptr) return 0;
    const char* prefix = name_prefix_text(n.row->prefix, spelling);
    const char* label = spelling == NameSpelling::Face ? n.row->face : n.row->ascii;
    int length =
        std::snprintf(out, sizeof out, "%s%s%s", prefix, *prefix != '\0' ? " " : "", label);
    // Appends over the first part's terminating zero; the table's labels are short enough to keep
    // length below the size of out.
    if (n.reg >= 0)
        length += std::snprintf(out + length, sizeof out - static_cast<std::size_t>(length), " %c",
                                register_name(n.reg));
    return length;
}

} // namespace mk52
