// A listing read back into program memory. Each line holds one step:
//
//     [ADDRESS] [CODE] NAME [TARGET]      ; comment
//     [ADDRESS] [CODE] → TARGET
//     [ADDRESS] CODE
//
// ADDRESS is three decimal digits ("012"), or two or three followed by a
// point ("12."), or up to three followed by a colon ("12:"); two digits
// alone ("12") are an address when the first numbers of all lines count up
// from 00, as printed listings number their steps, and a code otherwise.
// The addresses must follow each other: a skipped step is refused, unless
// a line "; 001..009: 00" (the form list writes at the end) fills it.
// CODE is two hex digits ("1C") or 0x and one or two ("0x1C"); with a name
// it must agree. NAME is any accepted spelling (name_lookup.h). A code that
// takes an address has its target after the name ("БП 12"), or on the next
// step as "→ 12" (or "-> 12"), as a decimal number alone ("12", the way
// printed listings give it) or as 0x and the code ("0x0C"). Blank lines and
// everything after ';' are ignored.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mk52 {

struct ListingProblem {
    int line;   // from 1
    int column; // from 1, in characters
    std::string message;
};

struct ListingRead {
    uint8_t program[PROGRAM_SIZE];
    std::vector<ListingProblem>
        problems; // every bad line, in line order; empty: the program is good
    std::vector<ListingProblem> warnings; // built anyway: a step at 255
};

ListingRead read_listing(std::string_view text);

} // namespace mk52
