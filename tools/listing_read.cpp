#include "tools/listing_read.h"

#include "engine/instruction_names.h"
#include "tools/listing_write.h"
#include "tools/name_lookup.h"
#include "tools/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace mk52 {

namespace {

struct Token {
    std::u32string text;
    int column;
};

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

int hex_value(char32_t c) {
    if (is_digit(c)) return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// A decimal number; values too large for any address all read as 9999.
bool decimal(std::u32string_view t, int& value) {
    if (t.empty()) return false;
    value = 0;
    for (char32_t c : t) {
        if (!is_digit(c)) return false;
        value = std::min(9999, value * 10 + static_cast<int>(c - U'0'));
    }
    return true;
}

// "012", or "12:".
bool address_token(const std::u32string& t, int& value) {
    if (t.size() == 3 && decimal(t, value)) return true;
    return t.size() >= 2 && t.size() <= 4 && t.back() == U':' &&
           decimal(std::u32string_view(t).substr(0, t.size() - 1), value);
}

// "1C", or "0x1C", "0xC".
bool code_token(const std::u32string& t, int& value) {
    std::u32string_view digits = t;
    if (t.size() > 2 && t[0] == U'0' && (t[1] == U'x' || t[1] == U'X'))
        digits.remove_prefix(2);
    else if (t.size() != 2)
        return false;
    if (digits.empty() || digits.size() > 2) return false;
    value = 0;
    for (char32_t c : digits) {
        const int h = hex_value(c);
        if (h < 0) return false;
        value = value * 16 + h;
    }
    return true;
}

// The length of the arrow a token starts with, 0 for none.
std::size_t arrow_length(const std::u32string& t) {
    if (!t.empty() && t[0] == U'→') return 1;
    if (t.size() >= 2 && t[0] == U'-' && t[1] == U'>') return 2;
    return 0;
}

std::vector<Token> tokens_of(const std::u32string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_name_blank(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_name_blank(line[i]))
            ++i;
        out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return out;
}

std::u32string joined(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
    std::u32string s;
    for (std::size_t i = from; i < to; ++i) {
        if (!s.empty()) s += U' ';
        s += tokens[i].text;
    }
    return s;
}

std::string face_name(int code) {
    char name[INSTRUCTION_NAME_SIZE];
    format_instruction_name(static_cast<uint8_t>(code), NameSpelling::Face, name);
    return name[0] != '\0' ? name : "no instruction";
}

class Reader {
  public:
    explicit Reader(ListingRead& out) : out_(out) {
        std::memset(out_.program, 0, sizeof out_.program);
    }

    void line(int number, std::string_view raw);
    void finish();

  private:
    struct Pending {
        int line, column;
        std::string name;
    };

    void problem(int line, int column, std::string message) {
        out_.problems.push_back({line, column, std::move(message)});
    }
    void place(int line, int column, int value);
    void unresolved_target(const Pending& p) {
        problem(p.line, p.column,
                p.name + " needs a target: write it after the name, or \"→ NNN\" on the next line");
    }
    void name_line(int number, const std::vector<Token>& t, std::size_t first, int code);
    void target_line(int number, const std::vector<Token>& t, std::size_t first, int code);

    ListingRead& out_;
    int pos_ = 0; // the next step
    bool pending_ = false;
    Pending pending_target_{};
    bool overflow_reported_ = false;
};

void Reader::place(int line, int column, int value) {
    if (pos_ >= PROGRAM_SIZE) {
        if (!overflow_reported_) problem(line, column, "the listing is longer than 256 steps");
        overflow_reported_ = true;
    } else {
        out_.program[pos_] = static_cast<uint8_t>(value);
    }
    ++pos_;
}

void Reader::line(int number, std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::u32string text;
    std::size_t bad = 0;
    if (!decode_utf8(raw, text, bad)) {
        std::u32string before;
        std::size_t ignored = 0;
        decode_utf8(raw.substr(0, bad), before, ignored);
        problem(number, static_cast<int>(before.size()) + 1, "not UTF-8 text");
        return;
    }
    if (number == 1 && !text.empty() && text[0] == U'\uFEFF') text[0] = U' ';
    const std::size_t comment = text.find(U';');
    if (comment != std::u32string::npos) text.erase(comment);
    const std::vector<Token> t = tokens_of(text);
    if (t.empty()) return;

    std::size_t i = 0;
    int address = -1, code = -1, value = 0;
    if (address_token(t[i].text, value)) {
        address = value;
        ++i;
    }
    if (i < t.size() && code_token(t[i].text, value)) {
        code = value;
        ++i;
    }
    const bool target = i < t.size() && arrow_length(t[i].text) > 0;
    const bool code_only = i == t.size() && code >= 0;

    // The target an instruction before left open comes on this line, at its
    // cell: "→ 12", or just the code of a hex dump.
    bool resolving = false;
    if (pending_) {
        pending_ = false;
        resolving = (target || code_only) && (address < 0 || address == pos_);
        if (!resolving) unresolved_target(pending_target_);
    }
    if (address >= 0) {
        if (address >= PROGRAM_SIZE) {
            problem(number, t[0].column, "address " + std::to_string(address) + " is past 255");
            return;
        }
        if (address < pos_) {
            problem(number, t[0].column,
                    "address " + address_text(address) + " goes back: the next step is " +
                        address_text(pos_));
            return;
        }
        pos_ = address;
    }

    if (i == t.size()) {
        if (code < 0) {
            problem(number, t[0].column, "no instruction after the address");
            return;
        }
        place(number, t[i - 1].column, code);
        if (!resolving && code_takes_address(static_cast<uint8_t>(code)) && pos_ < PROGRAM_SIZE) {
            pending_ = true;
            pending_target_ = {number, t[i - 1].column, "code " + code_text(code)};
        }
        return;
    }
    if (target)
        target_line(number, t, i, code);
    else
        name_line(number, t, i, code);
}

void Reader::target_line(int number, const std::vector<Token>& t, std::size_t first, int code) {
    const Token& arrow = t[first];
    std::u32string number_text = arrow.text.substr(arrow_length(arrow.text));
    int column = arrow.column + static_cast<int>(arrow_length(arrow.text));
    std::size_t next = first + 1;
    if (number_text.empty() && next < t.size()) {
        number_text = t[next].text;
        column = t[next].column;
        ++next;
    }
    int value = 0;
    if (!decimal(number_text, value) || next != t.size()) {
        problem(number, column, "a target is one decimal address, 0 to 255");
        ++pos_;
        return;
    }
    if (value >= PROGRAM_SIZE) {
        problem(number, column, "target " + std::to_string(value) + " is past 255");
        ++pos_;
        return;
    }
    if (code >= 0 && code != value) {
        problem(number, t[first - 1].column,
                "code " + code_text(code) + " is not target " + address_text(value) + " (" +
                    code_text(value) + ")");
        ++pos_;
        return;
    }
    place(number, arrow.column, value);
}

void Reader::name_line(int number, const std::vector<Token>& t, std::size_t first, int code) {
    const std::u32string whole = joined(t, first, t.size());
    const int name_column = t[first].column;
    int c = lookup_instruction(whole);
    int target = -1;
    const Token& last = t.back();
    if (c < 0 && t.size() - first >= 2) {
        // A target after the name: "БП 12", "БП → 12", "БП ->12".
        std::size_t name_end = t.size() - 1;
        const std::size_t arrow = arrow_length(last.text);
        const bool has_number = decimal(std::u32string_view(last.text).substr(arrow), target);
        if (has_number && arrow == 0 && name_end - first >= 2 &&
            arrow_length(t[name_end - 1].text) == t[name_end - 1].text.size())
            --name_end; // the arrow stands alone before the number
        if (has_number) c = lookup_instruction(joined(t, first, name_end));
        if (c < 0) target = -1;
        if (c >= 0 && !code_takes_address(static_cast<uint8_t>(c))) {
            problem(number, last.column, face_name(c) + " takes no target");
            ++pos_;
            return;
        }
    }
    if (c < 0) {
        std::u32string given;
        if (bad_register(whole, given))
            problem(number, last.column,
                    "no register \"" + encode_utf8(given) + "\": registers are 0 to 9 and a to f");
        else
            problem(number, name_column, "unknown name \"" + encode_utf8(whole) + "\"");
        ++pos_;
        return;
    }
    const bool inline_target = target >= 0;
    if (code >= 0 && code != c) {
        problem(number, t[first - 1].column,
                "code " + code_text(code) + " is " + face_name(code) + ", not " + face_name(c));
        pos_ += inline_target ? 2 : 1;
        return;
    }
    place(number, name_column, c);
    if (!code_takes_address(static_cast<uint8_t>(c))) return;
    if (inline_target) {
        if (pos_ == PROGRAM_SIZE) {
            problem(number, last.column, "no step is left for the target after step 255");
        } else if (target >= PROGRAM_SIZE) {
            problem(number, last.column, "target " + std::to_string(target) + " is past 255");
            ++pos_; // the target's step, so that the steps after keep their addresses
        } else {
            place(number, last.column, target);
        }
        return;
    }
    // A two-cell code in the last step has no target cell.
    if (pos_ < PROGRAM_SIZE) {
        pending_ = true;
        pending_target_ = {number, name_column, encode_utf8(whole)};
    }
}

void Reader::finish() {
    if (pending_) unresolved_target(pending_target_);
    pending_ = false;
    std::stable_sort(
        out_.problems.begin(), out_.problems.end(),
        [](const ListingProblem& a, const ListingProblem& b) { return a.line < b.line; });
}

} // namespace

ListingRead read_listing(std::string_view text) {
    ListingRead out;
    Reader reader(out);
    int number = 0;
    while (!text.empty() || number == 0) {
        const std::size_t end = text.find('\n');
        reader.line(++number, text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    reader.finish();
    return out;
}

} // namespace mk52
