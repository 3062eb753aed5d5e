/*
 * Turns the text of a key script into parts, each a list of byte strings that are typed as keys.
 * The text is first cut into words and part ends; then each word becomes a named key, an F3 or F4
 * joined with the word after it, or its characters one by one. Trouble is told in the problem
 * string and ends the parse at once, so parts may then hold only the keys read so far, and a
 * caller must look at problem first.
 */
#include "panel/key_script.h"

#include "input/keyboard.h"
#include "platform/glyphs.h"

#include <cstdint>

namespace mk52 {

namespace {

ScriptKey key_bytes(KeyCode code) {
    // The braces make a string of exactly two bytes; built from a C string it would end at the
    // leading 0.
    if (code & KEY_EXTENDED) return std::string{'\0', static_cast<char>(code & 0xFF)};
    return std::string(1, static_cast<char>(code));
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A-Z are folded, so the bytes of a Cyrillic letter must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The key a word names, or 0.
KeyCode named_key(std::string_view word) {
    struct Name {
        const char* name;
        KeyCode code;
    };
    static const Name NAMES[] = {
        {"Tab", KEY_TAB},
        {"Esc", KEY_ESC},
        {"Enter", KEY_RETURN},
        {"Return", KEY_RETURN},
        {"Backspace", KEY_BACKSPACE},
        {"Space", ' '},
        {"Up", KEY_UP},
        {"Down", KEY_DOWN},
        {"Left", KEY_LEFT},
        {"Right", KEY_RIGHT},
        {"Home", KEY_HOME},
        {"End", KEY_END},
        {"PgUp", KEY_PGUP},
        {"PgDn", KEY_PGDN},
        {"Ins", KEY_INS},
        {"Del", KEY_DEL},
    };
    for (const Name& n : NAMES)
        if (same_ignoring_case(word, n.name)) return n.code;
    // F1-F10: scan codes 3Bh-44h, one after the other.
    for (int f = 1; f <= 10; ++f)
        if (same_ignoring_case(word, "F" + std::to_string(f)))
            return static_cast<KeyCode>(KEY_F1 + f - 1);
    // The parser takes 0 as "not a name" and types the characters: F11 becomes the three keys F, 1
    // and 1.
    return 0;
}

struct Word {
    std::string text;
    // The quotes are cut from text, so this flag alone keeps "Tab" in quotes from becoming the Tab
    // key.
    bool quoted = false;
    bool ends_part = false; // a ';' (not a word: text empty)
};

// The words and part ends of the script, or a problem.
bool split_words(std::string_view text, std::vector<Word>& words, std::string& problem) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Stops on the line end, which the next pass skips as a blank.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == ';') {
            words.push_back(Word{"", false, true});
            ++i;
        } else if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = "a quote is not closed";
                return false;
            }
            // Empty quotes still make a word: it types nothing by itself, but after F3 or F4 it
            // counts as the name.
            words.push_back(Word{std::string(text.substr(i + 1, close - i - 1)), true, false});
            i = close + 1;
        } else {
            const std::size_t start = i;
            // A quote, ';' or '#' also ends a bare word, so 12;G needs no blanks and AB"C D" is
            // two words.
            while (i < text.size() &&
                   std::string_view(" \t\n\r#;\"").find(text[i]) == std::string_view::npos)
                ++i;
            words.push_back(Word{std::string(text.substr(start, i - start)), false, false});
        }
    }
    return true;
}

// The word's characters as console bytes, one a key: ASCII as it is, any
// other character as the byte of its glyph (a Cyrillic letter its CP866
// byte, as the keyboard gives it).
bool characters(const std::string& word, std::string& bytes, std::string& problem) {
    std::size_t i = 0;
    while (i < word.size()) {
        std::size_t length = 1;
        const int32_t cp = utf8_decode(word.data() + i, word.size() - i, length);
        const int byte = cp < 0 ? -1 : glyph_byte(static_cast<char32_t>(cp));
        // The glyphs below the space are pictures, not keys one types.
        if (byte < 0x20 || byte == 0x7F) {
            problem = "\"" + word.substr(i, length) + "\" is not a key";
            return false;
        }
        bytes += static_cast<char>(byte);
        i += length;
    }
    return true;
}

} // namespace

KeyScript parse_key_script(std::string_view text) {
    KeyScript script;
    std::vector<Word> words;
    if (!split_words(text, words, script.problem)) return script;
    // The first part must exist before any word is read, as keys go to parts.back().
    script.parts.emplace_back();
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Word& word = words[w];
        if (word.ends_part) {
            script.parts.emplace_back();
            continue;
        }
        // Taken afresh for each word, since adding a part may move the vectors.
        std::vector<ScriptKey>& keys = script.parts.back();
        const KeyCode named = word.quoted ? 0 : named_key(word.text);
        if (named == KEY_F3 || named == KEY_F4) {
            // The name field takes the next word as text, whatever it is.
            if (w + 1 == words.size() || words[w + 1].ends_part) {
                script.problem = word.text + " needs a file name after it";
                return script;
            }
            std::string name;
            if (!characters(words[++w].text, name, script.problem)) return script;
            // Key, name and Return make one entry, so the script runner types them in one go.
            keys.push_back(key_bytes(named) + name + '\r');
        } else if (named != 0) {
            keys.push_back(key_bytes(named));
        } else {
            std::string bytes;
            if (!characters(word.text, bytes, script.problem)) return script;
            for (char b : bytes)
                keys.emplace_back(1, b);
        }
    }
    // Drops one empty part at most: "1;" leaves one part, "1;;" leaves two, the second empty. An
    // empty script keeps its single part.
    if (script.parts.size() > 1 && script.parts.back().empty()) script.parts.pop_back();
    return script;
}

} // namespace mk52
