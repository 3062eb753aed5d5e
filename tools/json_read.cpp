/*
 * Turns JSON text into a tree of JsonValue in one forward pass. parse_json sets a Parser on the
 * text and document reads a single value: value picks a reader by the first character, and object
 * and array call value again for what they hold. The readers share the cursor at_ and on success
 * leave it just after what they took. On failure each returns false up the chain, and the first
 * message reaches parse_json through error().
 */
#include "tools/json_read.h"

#include "platform/glyphs.h"

#include <charconv>
#include <cstdint>

namespace mk52 {

namespace {

// Deeper than any file of ours nests; it keeps a hostile file from
// exhausting the stack.
constexpr int MAX_DEPTH = 32;

// Keeps a view of the text, not a copy, so the text must outlive the parser. It serves one
// document: at_ and error_ are not set back. at_ does not pass text_.size(), which word relies on,
// since substr throws beyond the end.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool document(JsonValue& out) {
        blanks();
        if (!value(out, 0)) return false;
        blanks();
        if (at_ != text_.size()) return fail("text after the value");
        return true;
    }
    std::string error() const { return error_; }

  private:
    // Returns false so that a reader can leave with "return fail(...)". A later message does not
    // replace the first. Lines are counted here from the newlines before at_, so call it while the
    // cursor is still at the trouble.
    bool fail(const std::string& what) {
        if (error_.empty()) {
            int line = 1;
            for (std::size_t i = 0; i < at_ && i < text_.size(); ++i)
                line += text_[i] == '\n';
            error_ = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }
    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Moves the cursor only on a match, so another word can be tried after a miss. It compares a
    // prefix: "truex" passes here and fails at the x, where a comma, a bracket or the end is due.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    // The outermost value has depth 0 and each object or array adds one, so 33 arrays inside one
    // another (depths 0 to 32) pass and a 34th is refused before the recursion goes on.
    bool value(JsonValue& out, int depth) {
        if (depth > MAX_DEPTH) return fail("nested too deeply");
        blanks();
        if (at_ >= text_.size()) return fail("a value is missing");
        const char c = text_[at_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (word("true") || word("false")) {
            out.kind = JsonValue::Kind::Bool;
            // word has already moved the cursor, so the saved first character tells which of the
            // two matched.
            out.boolean = c == 't';
            return true;
        }
        if (word("null")) {
            out.kind = JsonValue::Kind::Null;
            return true;
        }
        return number(out);
    }

    // Starts with the cursor on '{'. Key and value are pushed together once the value is read,
    // which keeps keys[i] and items[i] paired. A repeated key stays as a second entry. A comma
    // must be followed by another key, so {"a":1,} is refused.
    bool object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++at_;
        if (take('}')) return true;
        do {
            blanks();
            std::string key;
            if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a key in quotes");
            if (!string(key)) return false;
            if (!take(':')) return fail("expected ':'");
            JsonValue v;
            if (!value(v, depth + 1)) return false;
            out.keys.push_back(std::move(key));
            out.items.push_back(std::move(v));
        } while (take(','));
        return take('}') || fail("expected ',' or '}'");
    }

    // Starts with the cursor on '['. In "[1,]" value meets ']' after the comma, and number refuses
    // it.
    bool array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++at_;
        if (take(']')) return true;
        do {
            JsonValue v;
            if (!value(v, depth + 1)) return false;
            out.items.push_back(std::move(v));
        } while (take(','));
        return take(']') || fail("expected ',' or ']'");
    }

    // Also where value sends anything it does not recognise, hence "not a value" when no digit is
    // found.
    bool number(JsonValue& out) {
        // The JSON form only: no '+', no leading zeros, no bare point.
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ - from;
        };
        const std::size_t int_start = at_;
        const std::size_t int_digits = digits();
        if (int_digits == 0 || (int_digits > 1 && text_[int_start] == '0'))
            return fail("not a value");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (digits() == 0) return fail("not a number");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (digits() == 0) return fail("not a number");
        }
        out.kind = JsonValue::Kind::Number;
        // The span is already checked, so only the range can still fail, as for 1e999. from_chars
        // ignores the locale: the point is the decimal point everywhere.
        const auto r = std::from_chars(text_.data() + start, text_.data() + at_, out.number);
        if (r.ec != std::errc()) return fail("a number out of range");
        return true;
    }

    // One length check covers all four digits. After a bad digit the cursor stands partway, which
    // does no harm because the callers give up.
    bool hex4(uint32_t& v) {
        if (at_ + 4 > text_.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            v *= 16;
            if (c >= '0' && c <= '9')
                v += static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v += static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v += static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool string(std::string& out) {
        ++at_; // the opening quote
        out.clear();
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // char may be signed: without the cast, UTF-8 bytes from 0x80 up would be negative and
            // pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) break;
            const char e = text_[at_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t v = 0;
                if (!hex4(v)) return fail("a bad \\u escape");
                if (v >= 0xD800 && v < 0xDC00) {
                    uint32_t low = 0;
                    if (!word("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return fail("a bad \\u escape");
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                } else if (v >= 0xDC00 && v < 0xE000) {
                    return fail("a bad \\u escape");
                }
                append_utf8(out, static_cast<char32_t>(v));
                break;
            }
            default:
                return fail("a bad escape in a string");
            }
        }
        return fail("a string without its closing quote");
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace

// out is emptied first and after a failure may hold the part read so far. error is written only on
// failure.
bool parse_json(std::string_view text, JsonValue& out, std::string& error) {
    Parser p(text);
    out = JsonValue{};
    if (p.document(out)) return true;
    error = p.error();
    return false;
}

} // namespace mk52
