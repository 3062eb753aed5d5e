// Reading names back: every name of the table in both spellings, the ways a
// person may vary them, and the table against the keys that make the codes.
#include "engine/calc_step.h"
#include "engine/instruction_names.h"
#include "panel/key_table.h"
#include "tools/name_lookup.h"
#include "tools/utf8_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace mk52 {
namespace {

std::u32string u32(const std::string& utf8) {
    std::u32string out;
    std::size_t bad = 0;
    EXPECT_TRUE(decode_utf8(utf8, out, bad)) << utf8;
    return out;
}

int lookup(const std::string& utf8) {
    return lookup_instruction(u32(utf8));
}

// Each code's full names, and the short form of the functions reached with
// F and K, read back as that code and no other: no name of the table hides
// another.
TEST(NameLookup, EveryNameReadsBackAsItsCode) {
    int named = 0;
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        const CodeName n = code_name(code);
        if (n.row == nullptr) continue;
        ++named;
        for (NameSpelling sp : {NameSpelling::Face, NameSpelling::Ascii}) {
            char name[INSTRUCTION_NAME_SIZE];
            format_instruction_name(code, sp, name);
            EXPECT_EQ(lookup(name), c) << name;
            const std::string label = sp == NameSpelling::Face ? n.row->face : n.row->ascii;
            if (n.row->prefix != NamePrefix::None && !n.row->key_only && n.reg < 0) {
                EXPECT_EQ(lookup(label), c) << label;
            }
        }
    }
    EXPECT_EQ(named, 256 - 25); // 1F, 2D-2F, 3C-3F, 5F, F0-FF have none
}

TEST(NameLookup, VariationsOfANameMatchIt) {
    struct Case {
        const char* typed;
        int code;
    };
    const Case cases[] = {
        {"П→x 3", 0x63},     {"П→x3", 0x63},  {"П->x 3", 0x63}, {"p->x 3", 0x63}, {"P->X 3", 0x63},
        {"  П→x\t3 ", 0x63}, {"F sin", 0x1C}, {"Fsin", 0x1C},   {"sin", 0x1C},    {"SIN", 0x1C},
        {"x<0", 0x5C},       {"F x<0", 0x5C}, {"C/П", 0x50},    {"c/p", 0x50},    {"С/П", 0x50},
        {"B/O", 0x52},       {"в/о", 0x52},   {"BП", 0x0C},     {"BP", 0x51},     {"БП", 0x51},
        {"К БП e", 0x8E},    {"KБПE", 0x8E},  {"k bp e", 0x8E}, {"К НОП", 0x54},  {"HOП", 0x54},
        {"ЗH", 0x32},        {"К max", 0x36}, {"max", 0x36},    {"К 1", 0x55},    {"1", 0x01},
        {"−", 0x11},         {"-", 0x11},     {"К ÷", 0x29},    {"÷", 0x13},      {"Cx", 0x0D},
        {"Сх", 0x0D},        {"x→П с", 0x4C}, {"F Bx", 0x0F},   {"Vx", 0x0F},     {"F x^2", 0x22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup(c.typed), c.code) << c.typed;
}

// The code table's legends and the spellings of printed listings.
TEST(NameLookup, PrintedSpellings) {
    struct Case {
        const char* typed;
        int code;
    };
    const Case cases[] = {
        {"ИП2", 0x62},    {"ИП 2", 0x62},   {"ПX2", 0x62},      {"П2", 0x42},
        {"XП2", 0x42},    {"x→П 2", 0x42},  {"П→x 2", 0x62},    {"ИПд", 0x6D},
        {"Пе", 0x4E},     {"КИП4", 0xD4},   {"К ИП 4", 0xD4},   {"КП4", 0xB4},
        {"KXП4", 0xB4},   {"XY", 0x14},     {"x↔y", 0x14},      {"Fx2", 0x22},
        {"F x²", 0x22},   {"F√x", 0x21},    {"Farcsin", 0x19},  {"Farccos", 0x1A},
        {"Farctg", 0x1B}, {"Fsin⁻¹", 0x19}, {"F tg-1", 0x1B},   {"+/-", 0x0B},
        {"B^", 0x0E},     {"В↑", 0x0E},     {"Fxʸ", 0x24},      {"F xy", 0x24},
        {"F10ˣ", 0x15},   {"Feˣ", 0x16},    {"К abs(x)", 0x31}, {"Кmax", 0x36},
        {"F ВX", 0x0F},   {"C/П", 0x50},    {"−", 0x11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup(c.typed), c.code) << c.typed;
}

TEST(NameLookup, NearestNames) {
    const auto near = [](const std::string& typed) { return nearest_names(u32(typed)); };
    EXPECT_EQ(near("ИП 2x"), std::vector<std::string>{"ИП 2"});
    EXPECT_EQ(near("F sinn"), std::vector<std::string>{"F sin"});
    EXPECT_EQ(near("БПП"), (std::vector<std::string>{"БП", "ПП"}));
    EXPECT_TRUE(near("foo bar").empty());
    EXPECT_TRUE(near("q").empty());
}

TEST(NameLookup, WhatIsNoName) {
    // A register instruction needs its register and the K codes without a
    // function of their own their K; a target is no part of a name.
    for (const char* typed : {"", "П→x", "К БП", "БП 12", "x→П 16", "F", "К", "sinus", "F F sin",
                              "x<0 5", "0x1C", "1C", "К"}) {
        EXPECT_EQ(lookup(typed), -1) << typed;
    }
}

TEST(NameLookup, BadRegistersAreToldApart) {
    std::u32string given;
    EXPECT_TRUE(bad_register(u32("П→x 16"), given));
    EXPECT_EQ(encode_utf8(given), "16");
    EXPECT_TRUE(bad_register(u32("К БП g"), given));
    EXPECT_EQ(encode_utf8(given), "g");
    EXPECT_TRUE(bad_register(u32("K P->x  ж"), given));
    EXPECT_EQ(encode_utf8(given), "ж");
    EXPECT_FALSE(bad_register(u32("БП 12"), given));
    EXPECT_FALSE(bad_register(u32("sinus"), given));
    EXPECT_FALSE(bad_register(u32("П→x"), given));
}

// The codes the keys make, with every prefix and register key.
std::set<int> keyed_codes() {
    std::set<int> made;
    for (int key = 0; key < 512; ++key) {
        for (Prefix prefix : {Prefix::None, Prefix::F, Prefix::K}) {
            const Translation t = translate_key(static_cast<KeyCode>(key), prefix, true);
            if (t.action == KeyAction::Code) made.insert(t.code);
            if (t.action == KeyAction::RegisterCode)
                for (int r = 0; r < 16; ++r)
                    made.insert(t.code + r);
        }
    }
    return made;
}

// A code has a name when a key makes it or when it means something to the
// step; the rest (no key, no meaning) have none.
TEST(NameLookup, NamesAreTheCodesKeysMakeOrTheStepKnows) {
    const std::set<int> made = keyed_codes();
    for (int c = 0; c < 256; ++c) {
        CalcState s;
        calc_clear(s);
        s.program[0] = static_cast<uint8_t>(c);
        s.regs[c & 0x0F] = 5.0; // a good register index for К x→П and К П→x
        const bool meaningful = calc_step(s) != STEP_BAD_CODE;
        const bool keyed = made.count(c) != 0;
        EXPECT_EQ(code_name(static_cast<uint8_t>(c)).row != nullptr, keyed || meaningful)
            << std::hex << c;
    }
}

} // namespace
} // namespace mk52
