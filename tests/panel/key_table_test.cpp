#include "panel/key_table.h"

#include <gtest/gtest.h>

#include <string>

namespace mk52 {
namespace {

// One row of the translation table: the key and its meaning with no prefix
// (automatic and programming mode), after F and after K. Codes as numbers;
// actions by name.
struct Row {
    KeyCode key;
    const char* automatic;
    const char* programming;
    const char* after_f;
    const char* after_k;
};

const Row TABLE[] = {
    {'0', "00", "00", "15", "refuse"},
    {'1', "01", "01", "16", "55"},
    {'2', "02", "02", "17", "56"},
    {'3', "03", "03", "18", "30"},
    {'4', "04", "04", "19", "31"},
    {'5', "05", "05", "1A", "32"},
    {'6', "06", "06", "1B", "33"},
    {'7', "07", "07", "1C", "34"},
    {'8', "08", "08", "1D", "35"},
    {'9', "09", "09", "1E", "36"},
    {'.', "0A", "0A", "25", "37"},
    {'\\', "0B", "0B", "auto", "38"},
    {'E', "exponent", "0C", "prog", "39"},
    {'C', "0D", "0D", "clear", "3A"},
    {'S', "0E", "0E", "0F", "3B"},
    {'+', "10", "10", "20", "26"},
    {'-', "11", "11", "21", "27"},
    {'*', "12", "12", "22", "28"},
    {'/', "13", "13", "23", "29"},
    {KEY_TAB, "14", "14", "24", "2A"},
    {'A', "2B", "2B", "clear", "refuse"},
    {'|', "2C", "2C", "clear", "refuse"},
    {'M', "40+r", "40+r", "5B", "B0+r"},
    {'R', "60+r", "60+r", "5D", "D0+r"},
    {'G', "run", "50", "57", "70+r"},
    {'L', "address", "51", "58", "80+r"},
    {'B', "zero", "52", "59", "90+r"},
    {'P', "step", "53", "5A", "A0+r"},
    {'>', "forward", "forward", "5C", "C0+r"},
    {'<', "back", "back", "5E", "E0+r"},
    {'F', "set F", "set F", "clear", "refuse"},
    {'K', "set K", "set K", "clear", "refuse"},
    {'T', "ppzu", "ppzu", "clear", "refuse"},
    {'Y', "angle", "angle", "clear", "refuse"},
    {'U', "dp", "dp", "clear", "refuse"},
    // Keys the table does not know.
    {'Z', "refuse", "refuse", "clear", "refuse"},
    {'D', "refuse", "refuse", "clear", "refuse"},
    {static_cast<KeyCode>(KEY_F6 + 1), "refuse", "refuse", "clear", "refuse"},
    {static_cast<KeyCode>(0x8F), "refuse", "refuse", "clear", "refuse"}, // Cyrillic П
    {'g', "refuse", "refuse", "clear", "refuse"}, // lower case never gets this far
};

std::string hex(uint8_t v) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}

std::string name(Translation t) {
    switch (t.action) {
    case KeyAction::Refuse:
        return "refuse";
    case KeyAction::Code:
        return hex(t.code);
    case KeyAction::RegisterCode:
        return hex(t.code) + "+r";
    case KeyAction::ClearF:
        return "clear";
    case KeyAction::SetF:
        return "set F";
    case KeyAction::SetK:
        return "set K";
    case KeyAction::AutoMode:
        return "auto";
    case KeyAction::ProgMode:
        return "prog";
    case KeyAction::EnterExponent:
        return "exponent";
    case KeyAction::RunProgram:
        return "run";
    case KeyAction::AddressEntry:
        return "address";
    case KeyAction::AddressZero:
        return "zero";
    case KeyAction::SingleStep:
        return "step";
    case KeyAction::AddressForward:
        return "forward";
    case KeyAction::AddressBack:
        return "back";
    case KeyAction::StepPpzuMode:
        return "ppzu";
    case KeyAction::StepAngleMode:
        return "angle";
    case KeyAction::ToggleDp:
        return "dp";
    }
    return "?";
}

TEST(KeyTable, EveryKeyInEveryPrefixState) {
    for (const Row& r : TABLE) {
        EXPECT_EQ(name(translate_key(r.key, Prefix::None, false)), r.automatic) << r.key;
        EXPECT_EQ(name(translate_key(r.key, Prefix::None, true)), r.programming) << r.key;
        // F and K mean the same in both modes.
        for (bool programming : {false, true}) {
            EXPECT_EQ(name(translate_key(r.key, Prefix::F, programming)), r.after_f) << r.key;
            EXPECT_EQ(name(translate_key(r.key, Prefix::K, programming)), r.after_k) << r.key;
        }
    }
}

TEST(KeyTable, RegisterKeys) {
    const std::string keys = "0123456789.\\ECS*";
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(register_of_key(static_cast<KeyCode>(keys[i])), static_cast<int16_t>(i))
            << keys[i];
    for (KeyCode k : {KeyCode{'A'}, KeyCode{'+'}, KeyCode{'e'}, KeyCode{KEY_ESC}, KEY_F3})
        EXPECT_EQ(register_of_key(k), -1) << k;
}

// A Russian layout's letters are the Latin keys in their places (CP866
// bytes in, keys out); everything else passes unchanged.
TEST(KeyTable, RussianLayoutLettersAreTheKeysInTheirPlaces) {
    const struct {
        const char* letter; // UTF-8, for the message
        KeyCode cp866;
        KeyCode key;
    } cases[] = {
        {"с", 0xE1, 'C'}, {"ы", 0xEB, 'S'}, {"п", 0xAF, 'G'},  {"а", 0xA0, 'F'}, {"и", 0xA8, 'B'},
        {"й", 0xA9, 'Q'}, {"я", 0xEF, 'Z'}, {"э", 0xED, '\''}, {"ю", 0xEE, '.'}, {"б", 0xA1, ','},
        {"х", 0xE5, '['}, {"ё", 0xF1, '`'}, {"С", 0x91, 'C'},  {"Ы", 0x9B, 'S'}, {"А", 0x80, 'F'},
        {"Ю", 0x9E, '>'}, {"Б", 0x81, '<'}, {"Ж", 0x86, ':'},  {"Я", 0x9F, 'Z'}, {"Ё", 0xF0, '~'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(latin_key_of(c.cp866), c.key) << c.letter;
    for (KeyCode k : {KeyCode{'G'}, KeyCode{'g'}, KeyCode{'7'}, KeyCode{0xB0}, KeyCode{0xF2},
                      KeyCode{KEY_TAB}, KeyCode{KEY_F3}, KeyCode{KEY_ESC}})
        EXPECT_EQ(latin_key_of(k), k) << k;
}

// Every calculator key and switch on a letter key, and the ШГ and point keys
// whose places hold letters on the Russian layout, is reached from a
// Cyrillic letter, so nothing needs the layout switched back.
TEST(KeyTable, EveryLetterKeyHasItsRussianLetter) {
    for (char key : std::string("FRKMBLSAGPECTYUDNO<>.")) {
        bool found = false;
        for (int b = 0x80; b <= 0xF1 && !found; ++b)
            found = latin_key_of(static_cast<KeyCode>(b)) == key;
        EXPECT_TRUE(found) << key;
    }
}

} // namespace
} // namespace mk52
