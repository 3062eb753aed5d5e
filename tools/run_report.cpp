/*
 * Turns the outcome of a run into a labelled report, a JSON object, a single line or an exit
 * status, and one executed step into a trace line. The functions keep no state and print nothing:
 * they build strings from the RunOutcome or StepSeen they are given. The report and the single
 * line share run_end_text for the reason the run ended, while the JSON uses the fixed short words
 * of end_word, which do not vary with the spelling. Text forms show numbers as
 * format_display_number gives them, JSON as json_number does.
 */
#include "tools/run_report.h"

#include "engine/number_text.h"
#include "tools/display_text.h"
#include "tools/listing_write.h"
#include "tools/saved_state.h"

#include <bit>
#include <cstring>

namespace mk52 {

namespace {

std::string shown(double v) {
    char text[NUMBER_TEXT_SIZE];
    format_display_number(v, text);
    return text;
}

// Escapes just the quote and the backslash, so the text passed in must hold no control characters.
// Bytes of non-ASCII characters go through unchanged.
std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* end_word(BatchEnd end) {
    switch (end) {
    case BatchEnd::Stop:
        return "stop";
    case BatchEnd::End:
        return "end";
    case BatchEnd::Error:
        return "error";
    case BatchEnd::Limit:
        break;
    }
    return "limit";
}

// Compares representations because == would miss a change from 0 to -0 and would report an
// unchanged NaN as changed.
bool same_bits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::string register_text(int r) {
    return std::string("R") + register_name(r);
}

// What an error code means ("division by zero"); empty for another value.
std::string step_error_text(int result) {
    switch (result) {
    case STEP_DIV_ZERO:
        return "division by zero";
    case STEP_SQRT_NEG:
        return "square root of a negative number";
    case STEP_TAN_POLE:
        return "tangent of an odd multiple of a right angle";
    case STEP_LG_DOMAIN:
        return "lg of a number not above 0";
    case STEP_LN_DOMAIN:
        return "ln of a number not above 0";
    case STEP_ARC_DOMAIN:
        return "arcsin or arccos of a number beyond -1 to 1";
    case STEP_ANGLE_FORMAT:
        return "60 or more minutes or seconds";
    case STEP_BAD_CODE:
        return "no such code, register or ППЗУ transfer";
    default:
        break;
    }
    return "";
}

} // namespace

const char* run_end_word(const RunOutcome& run) {
    return end_word(run.end);
}

std::string run_end_text(const RunOutcome& run, NameSpelling spelling) {
    const CalcState& s = run.state;
    switch (run.end) {
    case BatchEnd::Stop: {
        char name[INSTRUCTION_NAME_SIZE];
        format_instruction_name(CODE_STOP, spelling, name);
        // After a stop pc is already past the instruction, so the stop itself is one step back:
        // with pc at 6 it was at 5. An error below is reported at pc itself.
        return std::string("stop: ") + name + " at " + address_text(s.pc - 1);
    }
    case BatchEnd::End:
        return "end of program memory";
    case BatchEnd::Error: {
        // A code without a description leaves this empty, and the message then gives the bare
        // number without parentheses.
        const std::string what = step_error_text(run.result);
        return "error " + std::to_string(run.result) + (what.empty() ? "" : " (" + what + ")") +
               " at " + address_text(s.pc);
    }
    case BatchEnd::Limit:
        break;
    }
    return "limit: " + std::to_string(run.steps) + " steps";
}

std::string run_report_text(const RunOutcome& run, const ReportStyle& style) {
    const CalcState& s = run.state;
    std::string out;
    const auto item = [&out](const std::string& label, const std::string& value) {
        out += label;
        // Values start in column 8: "X" is followed by 7 spaces and "display" by one. A label of 8
        // or more characters still gets one space.
        out.append(label.size() < 8 ? 8 - label.size() : 1, ' ');
        out += value;
        out += '\n';
    };
    item("X", shown(s.x));
    item("Y", shown(s.y));
    item("Z", shown(s.z));
    item("T", shown(s.t));
    item("X1", shown(s.x1));
    for (int r = 0; r < REGISTER_COUNT; ++r)
        item(register_text(r), shown(s.regs[r]));
    item("display", display_text(s.x, style.hex_display));
    item("pc", address_text(s.pc));
    item("end", run_end_text(run, style.spelling));
    item("steps", std::to_string(run.steps));
    return out;
}

std::string run_report_json(const RunOutcome& run, const ReportStyle& style) {
    const CalcState& s = run.state;
    std::string out = "{\"x\":" + json_number(s.x) + ",\"y\":" + json_number(s.y) +
                      ",\"z\":" + json_number(s.z) + ",\"t\":" + json_number(s.t) +
                      ",\"x1\":" + json_number(s.x1) + ",\"regs\":[";
    for (int r = 0; r < REGISTER_COUNT; ++r)
        out += (r > 0 ? "," : "") + json_number(s.regs[r]);
    // Here pc is a plain decimal number, unlike the address_text form of the text report. The
    // error field is present in each object, null unless the run ended in an error.
    out += "],\"display\":" + json_string(display_text(s.x, style.hex_display)) +
           ",\"pc\":" + std::to_string(s.pc) + ",\"end\":\"" + end_word(run.end) +
           "\",\"error\":" + (run.end == BatchEnd::Error ? std::to_string(run.result) : "null") +
           ",\"steps\":" + std::to_string(run.steps) + "}\n";
    return out;
}

std::string run_report_line(const RunOutcome& run, const ReportStyle& style) {
    return "display " + display_text(run.state.x, style.hex_display) + "  " +
           run_end_text(run, style.spelling) + "  steps " + std::to_string(run.steps) + "\n";
}

std::string trace_line(const StepSeen& step, NameSpelling spelling) {
    const CalcState& a = step.after;
    char text[INSTRUCTION_NAME_SIZE];
    format_instruction_name(step.code, spelling, text);
    std::string name = text[0] != '\0' ? std::string(text) : "?";
    // The address operand is the step after the code, so a code in the last step of program memory
    // has none to show.
    if (code_takes_address(step.code) && step.address + 1 < PROGRAM_SIZE)
        name += " " + address_text(step.next);
    // Padded by characters, not bytes, so the columns line up.
    std::size_t width = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). A name of four Cyrillic
    // letters takes 8 bytes but counts as 4, and so gets 10 spaces.
    for (char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    name.append(width < 14 ? 14 - width : 1, ' ');
    std::string out = address_text(step.address) + "  " + code_text(step.code) + "  " + name +
                      "X " + shown(a.x) + "  Y " + shown(a.y) + "  Z " + shown(a.z) + "  T " +
                      shown(a.t);

    // The registers written: those that changed, and a store's register
    // even when the value it got is the one it had.
    const InstructionRow* row = instruction_row(step.code);
    // A code without a table row is treated as Refused, so it is not taken for an indirect one.
    const CodeGroup group = row != nullptr ? row->group : CodeGroup::Refused;
    // The low four bits give the register number for the codes that name one; for other codes r
    // goes unused.
    const int r = step.code & 15;
    const bool indirect = group == CodeGroup::IndirectControl || group == CodeGroup::IndirectMemory;
    int stored = -1;
    if (step.code >= CODE_STORE && step.code < CODE_STORE + REGISTER_COUNT) stored = r;
    // An indirect store finds its target in register r as it stands after the step. The range test
    // comes before the cast, since converting an out-of-range double to int is undefined; NaN
    // fails it too. A fraction is cut off, so 7.5 selects register 7.
    if (step.code >= CODE_ISTORE && step.code < CODE_ISTORE + REGISTER_COUNT && a.regs[r] >= 0 &&
        a.regs[r] < REGISTER_COUNT)
        stored = static_cast<int>(a.regs[r]);
    // If the target does not hold X after the step, it is not counted as stored to and appears
    // below just if its value changed.
    if (stored >= 0 && !same_bits(a.regs[stored], a.x)) stored = -1; // a store writes X
    for (int i = 0; i < REGISTER_COUNT; ++i) {
        if (indirect && i == r) continue; // told below with the indirect code
        if (i == stored || !same_bits(step.before.regs[i], a.regs[i]))
            out += "  " + register_text(i) + "=" + shown(a.regs[i]);
    }
    // Shown for an indirect code even when the register kept its value, and with the value it has
    // after the step.
    if (indirect) out += "  via " + register_text(r) + "=" + shown(a.regs[r]);
    out += "  depth " + std::to_string(a.ret_depth) + "\n";
    return out;
}

// Reaching the end of program memory counts as success, just like a stop. A run cut off by the
// step limit has its own status, so a script can tell it from an error.
int run_exit_status(const RunOutcome& run) {
    switch (run.end) {
    case BatchEnd::Stop:
    case BatchEnd::End:
        return 0;
    case BatchEnd::Error:
        break;
    case BatchEnd::Limit:
        return 2;
    }
    return 1;
}

} // namespace mk52
