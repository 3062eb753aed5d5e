#include "tools/run_report.h"

#include "engine/number_text.h"
#include "tools/listing_write.h"

#include <charconv>
#include <cmath>

namespace mk52 {

namespace {

std::string shown(double v) {
    char text[NUMBER_TEXT_SIZE];
    format_display_number(v, text);
    return text;
}

std::string json_number(double v) {
    if (std::isnan(v)) return "\"NAN\"";
    if (std::isinf(v)) return v > 0 ? "\"INF\"" : "\"-INF\"";
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string end_text(const RunOutcome& run, NameSpelling spelling) {
    const CalcState& s = run.state;
    switch (run.end) {
    case BatchEnd::Stop: {
        if (run.result != STEP_STOP) return "stop: the end of program memory";
        char name[INSTRUCTION_NAME_SIZE];
        format_instruction_name(0x50, spelling, name);
        return std::string("stop: ") + name + " at " + address_text(s.pc - 1);
    }
    case BatchEnd::Error:
        return "error " + std::to_string(run.result) + " at " + address_text(s.pc);
    case BatchEnd::Limit:
        break;
    }
    return "limit: " + std::to_string(run.steps) + " steps";
}

} // namespace

std::string run_report_text(const RunOutcome& run, NameSpelling spelling) {
    const CalcState& s = run.state;
    std::string out;
    const auto item = [&out](const std::string& label, const std::string& value) {
        out += label;
        out.append(label.size() < 6 ? 6 - label.size() : 1, ' ');
        out += value;
        out += '\n';
    };
    item("X", shown(s.x));
    item("Y", shown(s.y));
    item("Z", shown(s.z));
    item("T", shown(s.t));
    item("X1", shown(s.x1));
    for (int r = 0; r < REGISTER_COUNT; ++r)
        item(std::string("R") + register_name(r), shown(s.regs[r]));
    item("pc", address_text(s.pc));
    item("end", end_text(run, spelling));
    item("steps", std::to_string(run.steps));
    return out;
}

std::string run_report_json(const RunOutcome& run) {
    const CalcState& s = run.state;
    std::string out = "{\"x\":" + json_number(s.x) + ",\"y\":" + json_number(s.y) +
                      ",\"z\":" + json_number(s.z) + ",\"t\":" + json_number(s.t) +
                      ",\"x1\":" + json_number(s.x1) + ",\"regs\":[";
    for (int r = 0; r < REGISTER_COUNT; ++r)
        out += (r > 0 ? "," : "") + json_number(s.regs[r]);
    const char* end = run.end == BatchEnd::Stop    ? "stop"
                      : run.end == BatchEnd::Error ? "error"
                                                   : "limit";
    out += "],\"pc\":" + std::to_string(s.pc) + ",\"end\":\"" + end +
           "\",\"error\":" + (run.end == BatchEnd::Error ? std::to_string(run.result) : "null") +
           ",\"steps\":" + std::to_string(run.steps) + "}\n";
    return out;
}

std::string trace_line(const StepSeen& step, NameSpelling spelling) {
    char text[INSTRUCTION_NAME_SIZE];
    format_instruction_name(step.code, spelling, text);
    std::string name = text[0] != '\0' ? std::string(text) : "code " + code_text(step.code);
    if (code_takes_address(step.code) && step.address + 1 < PROGRAM_SIZE)
        name += " " + address_text(step.next);
    // Padded by characters, not bytes, so the X column lines up.
    std::size_t width = 0;
    for (char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    name.append(width < 14 ? 14 - width : 1, ' ');
    return address_text(step.address) + "  " + name + " X " + shown(step.after.x) + "\n";
}

int run_exit_status(const RunOutcome& run) {
    switch (run.end) {
    case BatchEnd::Stop:
        return 0;
    case BatchEnd::Error:
        return 1;
    case BatchEnd::Limit:
        break;
    }
    return 2;
}

} // namespace mk52
