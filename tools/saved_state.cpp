/*
 * Converts a SavedState to JSON text and back, so that a calculator's state can outlive one run.
 * Writing builds the whole object by hand in a fixed key order. Reading parses the text, starts
 * from a switched-on state and lets Reader apply the keys one by one, each with its own check. The
 * two sides must agree on key names, number forms and the word tables, so a change to one needs
 * the same change in the other.
 */
#include "tools/saved_state.h"

#include "tools/json_read.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace mk52 {

namespace {

// The position in the table is the value kept in angle_mode: "r" is 0, "grd" is 1, "g" is 2.
// Reordering the words would change the meaning of files already saved. PPZU_MODES works the same
// way for ppzu_mode.
const char* const ANGLES[] = {"r", "grd", "g"};
const char* const PPZU_MODES[] = {"erase", "write", "read"};

std::string numbers(const double* v, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i > 0 ? "," : "") + json_number(v[i]);
    return out + "]";
}

// Applies one key at a time to the SavedState it refers to. It holds references to the state and
// the error string, so both must outlive it. A failed check may leave the state partly filled,
// which is why read_saved_state gives it a working copy.
class Reader {
  public:
    Reader(SavedState& s, std::string& error) : s_(s), error_(error) {}

    // Returns false so that a check can set the message and fail in one return statement.
    bool fail(const std::string& key, const std::string& what) {
        error_ = "\"" + key + "\": " + what;
        return false;
    }

    bool number(const std::string& key, const JsonValue& v, double& out) {
        if (v.kind == JsonValue::Kind::Number) {
            out = v.number;
            return true;
        }
        // JSON has no infinities or NaN, so json_number writes them as strings; these three exact
        // spellings are read back here and other strings are refused.
        if (v.kind == JsonValue::Kind::String) {
            const double inf = std::numeric_limits<double>::infinity();
            if (v.text == "INF") out = inf;
            if (v.text == "-INF") out = -inf;
            if (v.text == "NAN") out = std::numeric_limits<double>::quiet_NaN();
            if (v.text == "INF" || v.text == "-INF" || v.text == "NAN") return true;
        }
        return fail(key, "not a number");
    }

    // The bound also protects the callers' casts: a value checked against 65535 fits uint16_t.
    // most must itself be whole and not negative, since it is printed as an integer in the
    // message.
    bool whole(const std::string& key, const JsonValue& v, double most, double& out) {
        if (v.kind != JsonValue::Kind::Number || v.number < 0 || v.number > most ||
            v.number != std::floor(v.number))
            return fail(key, "not a whole number from 0 to " +
                                 std::to_string(static_cast<uint64_t>(most)));
        out = v.number;
        return true;
    }

    bool numbers(const std::string& key, const JsonValue& v, double* out, std::size_t n) {
        if (v.kind != JsonValue::Kind::Array || v.items.size() != n)
            return fail(key, "not " + std::to_string(n) + " numbers");
        for (std::size_t i = 0; i < n; ++i)
            if (!number(key, v.items[i], out[i])) return false;
        return true;
    }

    // Stores the index of the matching word, compared exactly and with case. The array reference
    // fixes the table at three entries, so a table of another length does not compile.
    bool choice(const std::string& key, const JsonValue& v, const char* const (&names)[3],
                int16_t& out) {
        for (int16_t i = 0; i < 3; ++i)
            if (v.kind == JsonValue::Kind::String && v.text == names[i]) {
                out = i;
                return true;
            }
        return fail(key, std::string("not one of \"") + names[0] + "\", \"" + names[1] + "\", \"" +
                             names[2] + "\"");
    }

    // Each pair of digits fills one cell: "0A50" puts 0A in step 0 and 50 in step 1. A shorter
    // string, even an empty one, leaves the remaining cells as they were in the starting state.
    bool program(const JsonValue& v) {
        if (v.kind != JsonValue::Kind::String || v.text.size() > 2 * PROGRAM_SIZE ||
            v.text.size() % 2 != 0)
            return fail("program", "not up to 512 hexadecimal digits");
        for (std::size_t i = 0; i < v.text.size(); i += 2) {
            unsigned byte = 0;
            const auto r = std::from_chars(v.text.data() + i, v.text.data() + i + 2, byte, 16);
            // from_chars stops at the first character that is not a digit and still reports
            // success, so the end pointer is checked too. "1G" would otherwise be taken as 1.
            if (r.ec != std::errc() || r.ptr != v.text.data() + i + 2)
                return fail("program", "not up to 512 hexadecimal digits");
            s_.calc.program[i / 2] = static_cast<uint8_t>(byte);
        }
        return true;
    }

    // Picks the check and the field for one key. An unknown key is an error rather than skipped,
    // so a misspelt name does not silently leave a default in place.
    bool member(const std::string& key, const JsonValue& v) {
        CalcState& c = s_.calc;
        double d = 0;
        if (key == "program") return program(v);
        if (key == "x") return number(key, v, c.x);
        if (key == "y") return number(key, v, c.y);
        if (key == "z") return number(key, v, c.z);
        if (key == "t") return number(key, v, c.t);
        if (key == "x1") return number(key, v, c.x1);
        if (key == "ppzu_addr") return number(key, v, c.ppzu_addr);
        if (key == "regs") return numbers(key, v, c.regs, REGISTER_COUNT);
        if (key == "angle") return choice(key, v, ANGLES, c.angle_mode);
        if (key == "ppzu_mode") return choice(key, v, PPZU_MODES, c.ppzu_mode);
        if (key == "pc") {
            if (!whole(key, v, 65535, d)) return false;
            c.pc = static_cast<uint16_t>(d);
            return true;
        }
        if (key == "depth") {
            if (!whole(key, v, RETURN_STACK_DEPTH, d)) return false;
            c.ret_depth = static_cast<int16_t>(d);
            return true;
        }
        if (key == "entry") {
            if (!whole(key, v, ENTRY_DONE, d)) return false;
            c.entry_pos = static_cast<int16_t>(d);
            return true;
        }
        if (key == "bank") {
            if (v.kind != JsonValue::Kind::Number || (v.number != 1 && v.number != 2))
                return fail(key, "not 1 or 2");
            // The file numbers the banks 1 and 2, but the state keeps the first as 0 and the
            // second as 2. saved_state_json maps them back.
            s_.bank = v.number == 2 ? 2 : 0;
            return true;
        }
        if (key == "random") {
            // The limit is the largest uint32_t; a double holds every whole number up to it
            // exactly, so the value survives the trip through JSON.
            if (!whole(key, v, 4294967295.0, d)) return false;
            s_.random = static_cast<uint32_t>(d);
            return true;
        }
        if (key == "return_stack") {
            // The whole stack is required whatever the depth says, because saved_state_json writes
            // all its entries, used or not.
            if (v.kind != JsonValue::Kind::Array || v.items.size() != RETURN_STACK_DEPTH)
                return fail(key, "not 10 addresses");
            for (int i = 0; i < RETURN_STACK_DEPTH; ++i) {
                if (!whole(key, v.items[i], 65535, d)) return false;
                c.ret_stack[i] = static_cast<uint16_t>(d);
            }
            return true;
        }
        if (key == "end") {
            if (v.kind == JsonValue::Kind::Null) {
                s_.end.clear();
                return true;
            }
            for (const char* e : {"stop", "end", "error", "limit"})
                if (v.kind == JsonValue::Kind::String && v.text == e) {
                    s_.end = e;
                    return true;
                }
            return fail(key, "not \"stop\", \"end\", \"error\", \"limit\" or null");
        }
        error_ = "unknown key \"" + key + "\"";
        return false;
    }

  private:
    SavedState& s_;
    std::string& error_;
};

} // namespace

// to_chars gives the shortest text that reads back as the same double, at most 24 characters, so
// 32 are enough. It writes no terminating zero, hence the string is built up to r.ptr.
std::string json_number(double v) {
    if (std::isnan(v)) return "\"NAN\"";
    if (std::isinf(v)) return v > 0 ? "\"INF\"" : "\"-INF\"";
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// Also the base for reading: a key absent from the file keeps the value set here.
SavedState switched_on_state() {
    SavedState s;
    calc_clear(s.calc);
    return s;
}

std::string saved_state_json(const SavedState& state) {
    const CalcState& c = state.calc;
    std::string program;
    static const char HEX[] = "0123456789ABCDEF";
    for (uint8_t b : c.program) {
        program += HEX[b >> 4];
        program += HEX[b & 15];
    }
    std::string stack = "[";
    for (int i = 0; i < RETURN_STACK_DEPTH; ++i)
        stack += (i > 0 ? "," : "") + std::to_string(c.ret_stack[i]);
    stack += "]";
    // A mode outside 0 to 2 is written as the first word, which keeps the index inside the table
    // and the file readable by choice.
    const auto pick = [](const char* const(&names)[3], int16_t v) {
        return std::string("\"") + names[v >= 0 && v <= 2 ? v : 0] + "\"";
    };
    // state.end goes out without escaping and must be empty or one of the four words that Reader
    // accepts for "end"; empty becomes null.
    return "{\n  \"program\": \"" + program + "\",\n  \"x\": " + json_number(c.x) +
           ",\n  \"y\": " + json_number(c.y) + ",\n  \"z\": " + json_number(c.z) +
           ",\n  \"t\": " + json_number(c.t) + ",\n  \"x1\": " + json_number(c.x1) +
           ",\n  \"regs\": " + numbers(c.regs, REGISTER_COUNT) +
           ",\n  \"pc\": " + std::to_string(c.pc) + ",\n  \"return_stack\": " + stack +
           ",\n  \"depth\": " + std::to_string(c.ret_depth) +
           ",\n  \"entry\": " + std::to_string(c.entry_pos) +
           ",\n  \"angle\": " + pick(ANGLES, c.angle_mode) +
           ",\n  \"ppzu_mode\": " + pick(PPZU_MODES, c.ppzu_mode) +
           ",\n  \"bank\": " + (state.bank == 2 ? "2" : "1") +
           ",\n  \"ppzu_addr\": " + json_number(c.ppzu_addr) +
           ",\n  \"random\": " + std::to_string(state.random) +
           ",\n  \"end\": " + (state.end.empty() ? "null" : "\"" + state.end + "\"") + "\n}\n";
}

bool read_saved_state(std::string_view text, SavedState& state, std::string& error) {
    JsonValue doc;
    if (!parse_json(text, doc, error)) return false;
    if (doc.kind != JsonValue::Kind::Object) {
        error = "not a JSON object";
        return false;
    }
    // The keys are applied to a fresh state that is copied out only after the last one passes. On
    // failure the caller's state is unchanged, and on success nothing of its old contents remains.
    SavedState s = switched_on_state();
    Reader reader(s, error);
    for (std::size_t i = 0; i < doc.keys.size(); ++i)
        if (!reader.member(doc.keys[i], doc.items[i])) return false;
    state = s;
    return true;
}

} // namespace mk52
