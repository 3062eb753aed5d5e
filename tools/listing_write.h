// A program as a listing: one line per step, address (three decimal digits),
// code (two hex digits) and the instruction's name. The cell after a code
// that takes an address is shown as its target ("→ 012"). Steps after the
// last one in use are left out, and a last comment line says so
// ("; 021..255: 00").
#pragma once

#include "engine/calc_state.h"
#include "engine/instruction_names.h"

#include <cstdint>
#include <string>

namespace mk52 {

struct ListingStyle {
    NameSpelling spelling = NameSpelling::Face;
    bool all_steps = false; // every one of the 256 steps, no end line
};

std::string write_listing(const uint8_t (&program)[PROGRAM_SIZE], const ListingStyle& style);

// The arrow before a target in either spelling.
const char* target_arrow(NameSpelling spelling);

// An address as the listing's first column writes it ("012"), and a code as
// its second ("1C").
std::string address_text(int address);
std::string code_text(int code);

} // namespace mk52
