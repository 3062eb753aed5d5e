// A listing read back into program memory. Each line holds one step:
//
//     [ADDRESS] [CODE] NAME [TARGET]      ; comment
//     [ADDRESS] [CODE] → TARGET
//     [ADDRESS] CODE
//
// ADDRESS is three decimal digits ("012") or up to three followed by a colon
// ("12:"); the step goes there, and the steps skipped are 0. CODE is two hex
// digits ("1C") or 0x and one or two ("0x1C"); with a name it must agree.
// NAME is either spelling of the name table (name_lookup.h). A code that
// takes an address has its target after the name ("БП 12") or on the next
// line as "→ 12" (or "-> 12"), the way write_listing prints it. Blank lines
// and everything after ';' are ignored.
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
};

ListingRead read_listing(std::string_view text);

} // namespace mk52
