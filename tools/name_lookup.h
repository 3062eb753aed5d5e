// Reading instruction names back: a name as a person may type it, in either
// spelling of the name table, matched to its code.
//
// Names are compared folded: blanks do not count, letters of either case
// match, and the Cyrillic letters that look like Latin ones (А В Е К М Н О Р
// С Т Х) match those, as "→" matches "->" and "−" matches "-". So "С/П" and
// the face's "C/П", "П→x 3", "П->x3" and "p->x 3" are all one name.
#pragma once

#include "engine/instruction_names.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mk52 {

// A further spelling of a code (or of a register family from code), with
// the prefix its label takes: read as "F arcsin", "Farcsin" or "arcsin".
struct NameAlias {
    uint8_t code;
    bool per_register;
    NamePrefix prefix;
    const char* label; // UTF-8
};

extern const NameAlias NAME_ALIASES[];
extern const int NAME_ALIAS_COUNT;

std::u32string fold_name(std::u32string_view text);

// The blanks between the words of a name, and of a listing line: a space, a
// tab or a no-break space.
bool is_name_blank(char32_t c);

// The code a name (not folded) stands for, or -1. Besides the full names,
// a function reached with F or K may be named without its prefix ("sin",
// "x<0", "max"); register instructions and the K key codes may not.
int lookup_instruction(std::u32string_view name);

// When name is a register instruction with a register that does not exist
// ("П→x 16", "К БП g"): true, with what stands where the register should,
// as it was typed (only where a register could stand: one character or a
// number; "ИП 2x" is an unknown name, not a bad register).
bool bad_register(std::u32string_view name, std::u32string& given);

// The accepted names nearest to an unknown one, at most three codes, each
// as the spelling that came nearest ("ИП 2" for "ИП 2x"); empty when none
// is near.
std::vector<std::string> nearest_names(std::u32string_view name);

} // namespace mk52
