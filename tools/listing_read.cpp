/*
 * Reads a program listing into program memory, collecting problems and warnings instead of
 * stopping at the first. read_listing cuts the text into Line records, looks through them all to
 * decide whether two-digit first words are addresses, then feeds them in order to one Reader and
 * calls finish. Reader::line takes an address and a code off the front and hands the rest to
 * resolve, target_line or name_line, which store through place. From line to line the Reader
 * carries the next step pos_, a target still due (pending_) or one just written after its name
 * (given_).
 */
#include "tools/listing_read.h"

#include "engine/instruction_names.h"
#include "tools/listing_write.h"
#include "tools/name_lookup.h"
#include "tools/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace mk52 {

namespace {

// column counts characters from 1, not bytes, and goes into the messages as it is.
struct Token {
    std::u32string text;
    int column;
};

// One line of the listing, decoded, its comment removed and cut into words.
struct Line {
    int number;
    std::vector<Token> tokens;
    std::u32string comment; // after ';'
    // When set, the line did not decode: tokens and comment are empty and bad_column is where the
    // trouble starts.
    bool bad_text = false;
    int bad_column = 0;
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
        // A failure leaves the digits read so far in value: "12a" returns false with 12 there, so
        // value counts only after true.
        if (!is_digit(c)) return false;
        // Capping at every digit keeps the product at 99990 or less, so a number of any length
        // cannot overflow.
        value = std::min(9999, value * 10 + static_cast<int>(c - U'0'));
    }
    return true;
}

// A target alone on its step: one to three decimal digits.
bool lone_target(const std::u32string& t, int& value) {
    return t.size() <= 3 && decimal(t, value);
}

// How a number in the first column is written: "012", "12:", "12.", or two
// digits alone (an address only where the whole listing numbers its steps).
enum class AddressForm { None, Sure, TwoDigits };

// A single digit alone is None, which leaves it free to be an instruction, and so is "1.", though
// "1:" is an address. The range is not checked here: "300" is Sure, and Reader::line reports it as
// past 255.
AddressForm address_form(const std::u32string& t, int& value) {
    if (t.size() == 3 && decimal(t, value)) return AddressForm::Sure;
    if (t.size() >= 2 && t.size() <= 4 && t.back() == U':' &&
        decimal(std::u32string_view(t).substr(0, t.size() - 1), value))
        return AddressForm::Sure;
    if (t.size() >= 3 && t.size() <= 4 && t.back() == U'.' &&
        decimal(std::u32string_view(t).substr(0, t.size() - 1), value))
        return AddressForm::Sure;
    if (t.size() == 2 && decimal(t, value)) return AddressForm::TwoDigits;
    return AddressForm::None;
}

// "1C", or "0x1C", "0xC".
bool code_token(const std::u32string& t, int& value) {
    // Without the prefix exactly two digits are needed, with it one or two. "1C" gives 1 * 16 + 12
    // = 28.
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
    // The text is decoded, so the arrow sign is one element. A "-" without ">" is no arrow and can
    // still be a name.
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

Line line_of(int number, std::string_view raw) {
    Line out;
    out.number = number;
    // The text is cut at '\n', so a line ended by CR LF still has its '\r' here.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::u32string text;
    std::size_t bad = 0;
    if (!decode_utf8(raw, text, bad)) {
        // bad is an offset in bytes. Decoding the part before it again gives its length in
        // characters, so the column is counted as the tokens' columns are.
        std::u32string before;
        std::size_t ignored = 0;
        decode_utf8(raw.substr(0, bad), before, ignored);
        out.bad_text = true;
        out.bad_column = static_cast<int>(before.size()) + 1;
        return out;
    }
    // A byte order mark would otherwise stick to the first word and spoil it as an address or a
    // name. Putting a blank in its place keeps the other columns unchanged.
    if (number == 1 && !text.empty() && text[0] == U'\uFEFF') text[0] = U' ';
    const std::size_t comment = text.find(U';');
    if (comment != std::u32string::npos) {
        out.comment = text.substr(comment + 1);
        text.erase(comment);
    }
    out.tokens = tokens_of(text);
    return out;
}

// Whether the first numbers of the lines are step addresses: every line
// with a step starts with a number that counts up from 0, and has more
// after it. (A line that starts with an arrow continues the step before.)
bool numbers_are_addresses(const std::vector<Line>& lines) {
    // Starting at -1 makes the first number have to be 0. 00, 01, 05 passes, gaps being judged
    // later by Reader::line; 00, 02, 02 does not. One line that breaks the rule settles it for the
    // whole listing, and a leading "12" is then read as a code, not an address. Lines that did not
    // decode have no tokens and are passed over.
    int previous = -1;
    for (const Line& l : lines) {
        if (l.tokens.empty() || arrow_length(l.tokens[0].text) > 0) continue;
        int value = 0;
        if (l.tokens.size() < 2 || address_form(l.tokens[0].text, value) == AddressForm::None)
            return false;
        if (previous < 0 ? value != 0 : value <= previous) return false;
        previous = value;
    }
    return previous >= 0;
}

// The comment list writes for the empty steps at the end, "; 021..255: 00",
// also taken for steps filled with 00 anywhere.
bool zero_fill(const std::u32string& comment, int& from, int& to) {
    const std::vector<Token> t = tokens_of(comment);
    if (t.size() != 2 || t[1].text != U"00") return false;
    const std::u32string& range = t[0].text;
    // Nine characters: three digits, two dots, three digits and a colon. to may be above 255 here;
    // Reader::line caps it.
    return range.size() == 9 && range.substr(3, 2) == U".." && range[8] == U':' &&
           decimal(range.substr(0, 3), from) && decimal(range.substr(5, 3), to) && from <= to;
}

// to is one past the last word. Single blanks between the words make the result the same however
// the listing spaces them.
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

std::string skipped_text(int from, int to) {
    return from == to ? "step " + address_text(from)
                      : "steps " + address_text(from) + ".." + address_text(to);
}

// Takes the lines in order, then one call of finish. resolve, target_line and name_line move pos_
// past a step even when they refuse it, so one mistake does not put the addresses of the following
// lines out of step.
class Reader {
  public:
    Reader(ListingRead& out, bool two_digit_addresses)
        : out_(out), two_digit_addresses_(two_digit_addresses) {
        // Cells that no line fills stay 00; a zero-fill comment relies on this and only moves
        // pos_.
        std::memset(out_.program, 0, sizeof out_.program);
    }

    void line(const Line& l);
    void finish(int last_line);

  private:
    // Where the instruction stood and how it was written, kept because a missing target shows only
    // on a later line or at the end.
    struct Pending {
        int line, column;
        std::string name;
    };
    // A target written after its name, which the next line may repeat.
    struct GivenTarget {
        int cell, value;
    };

    void problem(int line, int column, std::string message) {
        out_.problems.push_back({line, column, std::move(message)});
    }
    void place(int line, int column, int value, bool step = true);
    void unresolved_target(const Pending& p) {
        problem(p.line, p.column,
                p.name + " needs a target: write it after the name, or \"→ NNN\" on the next line");
    }
    bool repeated_target(const Line& l, std::size_t i, int address, int code);
    void resolve(const Line& l, std::size_t i, int code);
    void name_line(int number, const std::vector<Token>& t, std::size_t first, int code);
    void target_line(int number, const std::vector<Token>& t, std::size_t first, int code);
    bool target_number(int number, const std::vector<Token>& t, std::size_t first, int& value);

    ListingRead& out_;
    bool two_digit_addresses_;
    // Can go past PROGRAM_SIZE, as place keeps counting when the memory is full.
    int pos_ = 0; // the next step
    bool any_step_ = false;
    // pending_ and given_ are not set together: an instruction sets one or the other, and line has
    // cleared both by then.
    bool pending_ = false;
    Pending pending_target_{};
    bool given_ = false;
    GivenTarget given_target_{};
    bool overflow_reported_ = false;
};

// value must already be 0 to 255, as the cast would cut it silently. Past the end nothing is
// stored and the problem is told once: a listing of 300 steps gives one message, not 44.
void Reader::place(int line, int column, int value, bool step) {
    any_step_ = true;
    if (pos_ >= PROGRAM_SIZE) {
        if (!overflow_reported_) problem(line, column, "the listing is longer than 256 steps");
        overflow_reported_ = true;
    } else {
        out_.program[pos_] = static_cast<uint8_t>(value);
        // The run limit stops every run before step 255, so what stands there
        // is never executed (a jump's target there is read, and is fine).
        if (step && pos_ == PROGRAM_SIZE - 1 && value != 0)
            out_.warnings.push_back(
                {line, column, "step 255 is never executed: a run stops before it"});
    }
    ++pos_;
}

// The target after "→" (or alone after it), checked; false when told.
bool Reader::target_number(int number, const std::vector<Token>& t, std::size_t first, int& value) {
    const Token& arrow = t[first];
    std::u32string number_text = arrow.text.substr(arrow_length(arrow.text));
    int column = arrow.column + static_cast<int>(arrow_length(arrow.text));
    std::size_t next = first + 1;
    // The number may be joined to the arrow ("→12") or be the next word ("→ 12"). next then stands
    // one past it, so a word left over is refused below.
    if (number_text.empty() && next < t.size()) {
        number_text = t[next].text;
        column = t[next].column;
        ++next;
    }
    if (!decimal(number_text, value) || next != t.size()) {
        problem(number, column, "a target is one decimal address, 0 to 255");
        return false;
    }
    if (value >= PROGRAM_SIZE) {
        problem(number, column, "target " + std::to_string(value) + " is past 255");
        return false;
    }
    return true;
}

// A line that gives again the target written after the name on the line
// before ("F x≥0 20", then "→ 020"): one step when both agree, refused when
// they differ. True when the line was that.
bool Reader::repeated_target(const Line& l, std::size_t i, int address, int code) {
    // The target's cell was filled along with its name, so pos_ does not move here, whether the
    // repeat agrees or not.
    const std::vector<Token>& t = l.tokens;
    const bool arrow = i < t.size() && arrow_length(t[i].text) > 0;
    int value = 0;
    // Without an arrow, a number is a repeat only behind the address of the target's cell. After
    // "F x≥0 20" in steps 0 and 1, "001 20" repeats the target, while a bare "5" is the next
    // instruction.
    const bool alone = address == given_target_.cell && i + 1 == t.size() && code < 0 &&
                       lone_target(t[i].text, value);
    if (!(arrow && (address < 0 || address == given_target_.cell)) && !alone) return false;
    // target_number has told the problem; true keeps the line from being read again as a step.
    if (arrow && !target_number(l.number, t, i, value)) return true;
    // A code, when there is one, is the word just before t[i]. "001 14 → 20" agrees, because 0x14
    // is 20.
    if (code >= 0 && code != value) {
        problem(l.number, t[i - 1].column,
                "code " + code_text(code) + " is not target " + address_text(value) + " (" +
                    code_text(value) + ")");
    } else if (value != given_target_.value) {
        problem(l.number, t[i].column,
                "target given twice: " + address_text(given_target_.value) + " after the name, " +
                    address_text(value) + " here");
    }
    return true;
}

// The target an instruction before left open, on this line at its cell:
// "→ 12", a decimal number alone, or a code "0x0C".
void Reader::resolve(const Line& l, std::size_t i, int code) {
    // i may equal t.size(): the line then ended with its code, which is t[i - 1].
    const std::vector<Token>& t = l.tokens;
    if (i < t.size() && arrow_length(t[i].text) > 0) {
        target_line(l.number, t, i, code);
        return;
    }
    int value = 0;
    if (i < t.size() && code < 0 && lone_target(t[i].text, value)) {
        if (value >= PROGRAM_SIZE) {
            problem(l.number, t[i].column, "target " + std::to_string(value) + " is past 255");
            ++pos_;
        } else {
            place(l.number, t[i].column, value, false);
        }
        return;
    }
    // A code alone: "0x1C" is the target 28; two digits with a letter would
    // read as a code where a decimal number is a target, so they are refused.
    const Token& c = t[i - 1];
    // Two characters here include a letter: line does not take a last word like "12" for a code
    // while a target is due, so that one was handled above as a decimal number.
    if (c.text.size() == 2) {
        problem(l.number, c.column,
                "a target alone is a decimal address: write 0x" + encode_utf8(c.text) +
                    " for the code " + encode_utf8(c.text));
        ++pos_;
        return;
    }
    place(l.number, c.column, code, false);
}

// i stays at the first word not yet used: past an address if there is one, then past a code. What
// the line before left open is settled next, ahead of the address checks, because whether this
// line is a target depends on its address and shape.
void Reader::line(const Line& l) {
    if (l.bad_text) {
        problem(l.number, l.bad_column, "not UTF-8 text");
        return;
    }
    int fill_from = 0, fill_to = 0;
    // Counts only when it starts at the next step and no target is due; otherwise it is an
    // ordinary comment. With pos_ at 21, "; 021..255: 00" moves pos_ to 256, and the cap keeps a
    // larger end from going further.
    if (l.tokens.empty() && zero_fill(l.comment, fill_from, fill_to) && fill_from == pos_ &&
        !pending_) {
        any_step_ = true;
        pos_ = std::min(fill_to + 1, PROGRAM_SIZE); // already 00
        given_ = false;
        return;
    }
    const std::vector<Token>& t = l.tokens;
    // Returns before given_ and pending_ are touched, so blank and comment lines may stand between
    // an instruction and its target.
    if (t.empty()) return;

    std::size_t i = 0;
    int address = -1, code = -1, value = 0;
    // A number alone where a target is due is the target, however written.
    const bool lone_due = pending_ && t.size() == 1 && lone_target(t[0].text, value);
    const AddressForm form = lone_due ? AddressForm::None : address_form(t[0].text, value);
    if (form == AddressForm::Sure || (form == AddressForm::TwoDigits && two_digit_addresses_)) {
        address = value;
        ++i;
    }
    // "12" is valid as hexadecimal too. As the last word where a target is due or was just given,
    // it is the decimal target 12, not code 0x12. In "005 12 → 18" it is not the last word, so it
    // is the code, and it agrees: 0x12 is 18.
    if (i < t.size() && code_token(t[i].text, value) &&
        !((pending_ || given_) && i + 1 == t.size() && lone_target(t[i].text, value))) {
        code = value;
        ++i;
    }
    const bool target = i < t.size() && arrow_length(t[i].text) > 0;
    const bool code_only = i == t.size() && code >= 0;

    if (given_) {
        given_ = false;
        if (repeated_target(l, i, address, code)) return;
    }

    bool resolving = false;
    if (pending_) {
        // Cleared whatever this line turns out to be, so a missing target is told once. A line of
        // another shape, or with an address other than the target's cell, is then read as an
        // ordinary step.
        pending_ = false;
        const bool lone = code < 0 && i + 1 == t.size() && lone_target(t[i].text, value);
        resolving = (target || code_only || lone) && (address < 0 || address == pos_);
        if (!resolving) unresolved_target(pending_target_);
    }
    if (address >= 0) {
        if (address >= PROGRAM_SIZE) {
            problem(l.number, t[0].column, "address " + std::to_string(address) + " is past 255");
            return;
        }
        // Nothing is stored and pos_ stays, so a step already read is not overwritten.
        if (address < pos_) {
            problem(l.number, t[0].column,
                    "address " + address_text(address) + " goes back: the next step is " +
                        address_text(pos_));
            return;
        }
        if (address > pos_) {
            // Filling the skipped steps with 00 would silently run them as
            // the digit 0.
            problem(l.number, t[0].column,
                    "address " + address_text(address) + " skips " +
                        skipped_text(pos_, address - 1) +
                        (address - 1 == pos_ ? ": write it, or \"; " : ": write them, or \"; ") +
                        address_text(pos_) + ".." + address_text(address - 1) + ": 00\"");
            // Going on from the written address reports the gap once, not again at every line
            // after it.
            pos_ = address;
        }
    }

    if (resolving) {
        resolve(l, i, code);
        return;
    }
    if (i == t.size()) {
        if (code < 0) {
            problem(l.number, t[0].column, "no instruction after the address");
            return;
        }
        place(l.number, t[i - 1].column, code);
        // place has moved pos_ on to the cell for the target. A code in step 255 has no such cell,
        // so no target is awaited.
        if (code_takes_address(static_cast<uint8_t>(code)) && pos_ < PROGRAM_SIZE) {
            pending_ = true;
            pending_target_ = {l.number, t[i - 1].column, "code " + code_text(code)};
        }
        return;
    }
    if (target)
        target_line(l.number, t, i, code);
    else
        name_line(l.number, t, i, code);
}

// Serves a target that is due and also an arrow line where none was; either way the number goes
// into the next step.
void Reader::target_line(int number, const std::vector<Token>& t, std::size_t first, int code) {
    int value = 0;
    if (!target_number(number, t, first, value)) {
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
    place(number, t[first].column, value, false);
}

void Reader::name_line(int number, const std::vector<Token>& t, std::size_t first, int code) {
    const std::u32string whole = joined(t, first, t.size());
    const int name_column = t[first].column;
    // All the words are tried first, so a known name that ends in a number is not split into a
    // name and a target.
    int c = lookup_instruction(whole);
    int target = -1;
    const Token& last = t.back();
    if (c < 0 && t.size() - first >= 2) {
        // A target after the name: "БП 12", "БП → 12", "БП ->12".
        std::size_t name_end = t.size() - 1;
        const std::size_t arrow = arrow_length(last.text);
        const bool has_number = decimal(std::u32string_view(last.text).substr(arrow), target);
        // In "БП → 12" name_end starts at 2 and the word before the number is nothing but an
        // arrow, so name_end drops to 1 and "БП" is looked up. In "БП ->12" the arrow is part of
        // the last word and name_end is 1 from the start. The test for two words keeps at least
        // one for the name.
        if (has_number && arrow == 0 && name_end - first >= 2 &&
            arrow_length(t[name_end - 1].text) == t[name_end - 1].text.size())
            --name_end; // the arrow stands alone before the number
        if (has_number) c = lookup_instruction(joined(t, first, name_end));
        // decimal may have left a number here although no name fitted. Below, target >= 0 has to
        // mean a known name with its target.
        if (c < 0) target = -1;
        if (c >= 0 && !code_takes_address(static_cast<uint8_t>(c))) {
            problem(number, last.column, face_name(c) + " takes no target");
            ++pos_;
            return;
        }
    }
    if (c < 0) {
        std::u32string given;
        if (bad_register(whole, given)) {
            problem(number, last.column,
                    "no register \"" + encode_utf8(given) + "\": registers are 0 to 9 and a to f");
        } else {
            std::string message = "unknown name \"" + encode_utf8(whole) + "\"";
            const std::vector<std::string> near = nearest_names(whole);
            // Builds "a", then "a" or "b", then "a", "b" or "c", by the number of names found.
            for (std::size_t n = 0; n < near.size(); ++n)
                message += std::string(n == 0                 ? "; did you mean \""
                                       : n + 1 == near.size() ? " or \""
                                                              : ", \"") +
                           near[n] + "\"";
            if (!near.empty()) message += "?";
            problem(number, name_column, message);
        }
        ++pos_;
        return;
    }
    const bool inline_target = target >= 0;
    if (code >= 0 && code != c) {
        problem(number, t[first - 1].column,
                "code " + code_text(code) + " is " + face_name(code) + ", not " + face_name(c));
        // A target on the same line has its own cell, so the refused line counts for two steps.
        pos_ += inline_target ? 2 : 1;
        return;
    }
    place(number, name_column, c);
    if (!code_takes_address(static_cast<uint8_t>(c))) return;
    if (inline_target) {
        // Equal to 256 means the instruction itself went into step 255. With pos_ beyond that,
        // place has already reported the listing as too long.
        if (pos_ == PROGRAM_SIZE) {
            problem(number, last.column, "no step is left for the target after step 255");
        } else if (target >= PROGRAM_SIZE) {
            problem(number, last.column, "target " + std::to_string(target) + " is past 255");
            ++pos_; // the target's step, so that the steps after keep their addresses
        } else {
            given_ = true;
            // Must come before place, which moves pos_ on: the cell kept here is the one the
            // target is about to fill.
            given_target_ = {pos_, target};
            place(number, last.column, target, false);
        }
        return;
    }
    // A two-cell code in the last step has no target cell.
    if (pos_ < PROGRAM_SIZE) {
        pending_ = true;
        pending_target_ = {number, name_column, encode_utf8(whole)};
    }
}

// Call it once after the last line: a target still due at the end is reported only here.
void Reader::finish(int last_line) {
    if (pending_) unresolved_target(pending_target_);
    pending_ = false;
    // Lines that were refused may not have set any_step_, so this is told only when no other
    // problem explains the lack of steps.
    if (!any_step_ && out_.problems.empty()) problem(last_line, 1, "the listing has no steps");
    // A missing target carries the line of its instruction but is found later, perhaps after an
    // undecodable line in between has added its own problem. A stable sort keeps the order found
    // within one line.
    std::stable_sort(
        out_.problems.begin(), out_.problems.end(),
        [](const ListingProblem& a, const ListingProblem& b) { return a.line < b.line; });
}

} // namespace

// The result holds the steps that could be read even when there are problems, so look at problems
// before using the program.
ListingRead read_listing(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    // Empty text still makes one line, which gives finish a line number to report. A '\n' at the
    // very end does not add an empty line after it.
    while (!text.empty() || number == 0) {
        const std::size_t end = text.find('\n');
        lines.push_back(line_of(++number, text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    ListingRead out;
    // The lines are all gathered before this point because the meaning of a two-digit first word
    // depends on the whole listing.
    Reader reader(out, numbers_are_addresses(lines));
    for (const Line& l : lines)
        reader.line(l);
    reader.finish(number);
    return out;
}

} // namespace mk52
