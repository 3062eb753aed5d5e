// The names of the instruction codes, as program listings write them: one
// table, in two spellings. The face spelling is the calculator's own (the
// key legends and the labels above the keys, with the Cyrillic letters and
// arrows the face's font stands in for); the ASCII spelling is the same name
// in plain characters, for keyboards and files without Cyrillic.
//
// A function reached with F or K is named with that prefix ("F sin",
// "К БП e"); a register instruction ends with its register 0-9 or a-f
// ("П→x 3"). Codes that no key makes and that have no meaning have no name.
#pragma once

#include "engine/instruction_table.h"

#include <cstdint>

namespace mk52 {

enum class NameSpelling : uint8_t { Face, Ascii };

// The names are the instruction table's rows.
using NameRow = InstructionRow;
inline constexpr const auto& NAME_ROWS = INSTRUCTION_ROWS;
constexpr int NAME_ROW_COUNT = INSTRUCTION_ROW_COUNT;

// The prefixes and register names as both spellings write them.
const char* name_prefix_text(NamePrefix prefix, NameSpelling spelling);
char register_name(int reg); // '0'..'9', 'a'..'f'

// The row naming code (nullptr: the code has no name) and, for a register
// row, the register.
struct CodeName {
    const NameRow* row;
    int reg; // -1 unless the row is per register
};
CodeName code_name(uint8_t code);

// True for the two-cell instructions: the cell after the code is a target.
bool code_takes_address(uint8_t code);

// The full name ("F x<0", "К П→x a", "P->x 3"), zero-terminated; the result
// is its length, 0 for a code without a name.
constexpr int INSTRUCTION_NAME_SIZE = 32;
int format_instruction_name(uint8_t code, NameSpelling spelling,
                            char (&out)[INSTRUCTION_NAME_SIZE]);

} // namespace mk52
