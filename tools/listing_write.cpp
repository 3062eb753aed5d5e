/*
 * Turns program memory into listing text: write_listing goes through the steps in address order
 * and writes each on its own line, taking the cell after a code that takes an address as that
 * code's target. address_text and code_text give single addresses and codes in the form of its
 * first two columns.
 */
#include "tools/listing_write.h"

#include <cstdio>

namespace mk52 {

const char* target_arrow(NameSpelling spelling) {
    return spelling == NameSpelling::Face ? "→" : "->";
}

std::string address_text(int address) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", address);
    return text;
}

std::string code_text(int code) {
    char text[8];
    // The mask keeps the text to two digits: 300 (0x12C) gives "2C".
    std::snprintf(text, sizeof text, "%02X", code & 0xFF);
    return text;
}

std::string write_listing(const uint8_t (&program)[PROGRAM_SIZE], const ListingStyle& style) {
    int last = PROGRAM_SIZE - 1;
    // With every step 0 this ends at -1, so the loop below writes nothing and the end line reads
    // "; 000..255: 00".
    if (!style.all_steps)
        while (last >= 0 && program[last] == 0)
            --last;

    std::string out;
    char line[96];
    int p = 0;
    while (p <= last) {
        const uint8_t code = program[p];
        char name[INSTRUCTION_NAME_SIZE];
        if (format_instruction_name(code, style.spelling, name) > 0)
            std::snprintf(line, sizeof line, "%03d  %02X  %s\n", p, code, name);
        else
            std::snprintf(line, sizeof line, "%03d  %02X  ; no instruction\n", p, code);
        out += line;
        ++p;
        // The target belongs to the instruction: shown even where the steps
        // in use end.
        if (code_takes_address(code) && p < PROGRAM_SIZE) {
            std::snprintf(line, sizeof line, "%03d  %02X  %s %03d\n", p, program[p],
                          target_arrow(style.spelling), program[p]);
            out += line;
            ++p;
        }
    }
    if (p < PROGRAM_SIZE) {
        std::snprintf(line, sizeof line, "; %03d..%03d: 00\n", p, PROGRAM_SIZE - 1);
        out += line;
    }
    return out;
}

} // namespace mk52
