// The words of a key script and the console bytes each key becomes.
#include "panel/key_script.h"

#include <gtest/gtest.h>

namespace mk52 {
namespace {

using Parts = std::vector<std::vector<ScriptKey>>;

ScriptKey ext(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

TEST(KeyScript, WordsBecomeKeys) {
    const struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"2 S 3 +", {{"2", "S", "3", "+"}}},
        {"FE 10", {{"F", "E", "1", "0"}}}, // a word is its characters
        {"tab TAB Esc enter Return", {{"\t", "\t", "\x1b", "\r", "\r"}}},
        {"Backspace Space", {{"\b", " "}}},
        {"F1 F2 f10 F11", {{ext(0x3B), ext(0x3C), ext(0x44), "F", "1", "1"}}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del",
         {{ext(0x48), ext(0x50), ext(0x4B), ext(0x4D), ext(0x47), ext(0x4F), ext(0x49), ext(0x51),
           ext(0x52), ext(0x53)}}},
        {"\"Tab\" \"a;b #c\"", {{"T", "a", "b", "a", ";", "b", " ", "#", "c"}}},
        // F3 and F4 take the next word as the file name, then Enter.
        {"F4 quad G", {{ext(0x3E) + "quad\r", "G"}}},
        {"F3 Esc", {{ext(0x3D) + "Esc\r"}}},
        {"F3 \"my prog\"", {{ext(0x3D) + "my prog\r"}}},
        {"F4 проба", {{ext(0x3E) + "\xAF\xE0\xAE\xA1\xA0\r"}}}, // CP866
        {"ы", {{"\xEB"}}},
        // Parts; an empty last one is none, an empty one between is kept.
        {"1;2 ; ; 3 ;", {{"1"}, {"2"}, {}, {"3"}}},
        {"", {{}}},
        {"# only a comment\n", {{}}},
        {"1 # the rest; of the line\n2", {{"1", "2"}}},
        {"1\t2\r\n3", {{"1", "2", "3"}}},
    };
    for (const auto& c : cases) {
        const KeyScript s = parse_key_script(c.text);
        EXPECT_EQ(s.problem, "") << c.text;
        EXPECT_EQ(s.parts, c.parts) << c.text;
    }
}

TEST(KeyScript, WhatIsNoScriptIsTold) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"2 ★", "\"★\" is not a key"},
        {"☺", "\"☺\" is not a key"}, // a picture glyph, not a key one types
        {"1 \xFF", "\"\xFF\" is not a key"},
        {"F4", "F4 needs a file name after it"},
        {"f3 ; 2", "f3 needs a file name after it"},
        {"F4 \"quad", "a quote is not closed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_key_script(c.text).problem, c.problem) << c.text;
}

} // namespace
} // namespace mk52
