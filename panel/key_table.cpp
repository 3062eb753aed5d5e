/*
 * Maps a key and the prefix before it to a Translation through fixed switches, keeping no state.
 * The result is a finished code, a register family base or a panel action; for a base the caller
 * reads one more key, has register_of_key number it and adds the two. The switches match capital
 * Latin letters only, and latin_key_of brings Cyrillic letters to that form.
 */
#include "panel/key_table.h"

namespace mk52 {

namespace {

constexpr Translation code(uint8_t c) {
    return {KeyAction::Code, c};
}
// The low four bits of a base must be 0 to leave room for registers 0..15: M then * gives 0x40 +
// 15 = 0x4F.
constexpr Translation family(uint8_t base) {
    return {KeyAction::RegisterCode, base};
}
// The 0 is only a filler and equals the code of digit 0, so callers must go by the action.
constexpr Translation act(KeyAction a) {
    return {a, 0};
}

// The key loop leaves the prefixes alone on a refusal, so after K a wrong key can be followed by a
// right one.
constexpr Translation REFUSED = act(KeyAction::Refuse);

// The mode matters only for E, G, L, B and P: programming mode stores their code, automatic mode
// acts at once.
Translation no_prefix(KeyCode key, bool programming) {
    if (key >= '0' && key <= '9') return code(static_cast<uint8_t>(key - '0'));
    switch (key) {
    case '.':
        return code(0x0A);
    case '\\':
        return code(0x0B);
    case 'E':
        return programming ? code(0x0C) : act(KeyAction::EnterExponent);
    case 'C':
        return code(0x0D);
    case 'S':
        return code(0x0E);
    case '+':
        return code(0x10);
    case '-':
        return code(0x11);
    case '*':
        return code(0x12);
    case '/':
        return code(0x13);
    case KEY_TAB:
        return code(0x14);
    case 'A':
        return code(0x2B);
    case '|':
        return code(0x2C);
    case 'M':
        return family(0x40);
    case 'R':
        return family(0x60);
    case 'G':
        return programming ? code(0x50) : act(KeyAction::RunProgram);
    case 'L':
        return programming ? code(0x51) : act(KeyAction::AddressEntry);
    case 'B':
        return programming ? code(0x52) : act(KeyAction::AddressZero);
    case 'P':
        return programming ? code(0x53) : act(KeyAction::SingleStep);
    case '>':
        return act(KeyAction::AddressForward);
    case '<':
        return act(KeyAction::AddressBack);
    case 'F':
        return act(KeyAction::SetF);
    case 'K':
        return act(KeyAction::SetK);
    case 'T':
        return act(KeyAction::StepPpzuMode);
    case 'Y':
        return act(KeyAction::StepAngleMode);
    case 'U':
        return act(KeyAction::ToggleDp);
    default:
        return REFUSED;
    }
}

// After F every key that has no F meaning only ends the prefix.
Translation after_f(KeyCode key) {
    // F 0 gives 0x15 and F 9 gives 0x1E.
    if (key >= '0' && key <= '9') return code(static_cast<uint8_t>(0x15 + (key - '0')));
    switch (key) {
    case '.':
        return code(0x25);
    case '\\':
        // This key and E below switch the mode; they work in either mode, as this table is not
        // told which one is on.
        return act(KeyAction::AutoMode);
    case 'E':
        return act(KeyAction::ProgMode);
    case 'S':
        return code(0x0F);
    case '+':
        return code(0x20);
    case '-':
        return code(0x21);
    case '*':
        return code(0x22);
    case '/':
        return code(0x23);
    case KEY_TAB:
        return code(0x24);
    case 'M':
        return code(0x5B);
    case 'R':
        return code(0x5D);
    case 'G':
        return code(0x57);
    case 'L':
        return code(0x58);
    case 'B':
        return code(0x59);
    case 'P':
        return code(0x5A);
    case '>':
        return code(0x5C);
    case '<':
        return code(0x5E);
    default:
        return act(KeyAction::ClearF);
    }
}

// Digits are split here: 1 and 2 have codes of their own, 3 to 9 are worked out at the end, and 0
// is refused.
Translation after_k(KeyCode key) {
    switch (key) {
    case '1':
        return code(0x55);
    case '2':
        return code(0x56);
    case '.':
        return code(0x37);
    case '\\':
        return code(0x38);
    case 'E':
        return code(0x39);
    case 'C':
        return code(0x3A);
    case 'S':
        return code(0x3B);
    case '+':
        return code(0x26);
    case '-':
        return code(0x27);
    case '*':
        return code(0x28);
    case '/':
        return code(0x29);
    case KEY_TAB:
        return code(0x2A);
    // From here to < the code is complete only with a register key: K M 3 gives 0xB3.
    case 'M':
        return family(0xB0);
    case 'R':
        return family(0xD0);
    case 'G':
        return family(0x70);
    case 'L':
        return family(0x80);
    case 'B':
        return family(0x90);
    case 'P':
        return family(0xA0);
    case '>':
        return family(0xC0);
    case '<':
        return family(0xE0);
    default:
        break;
    }
    // K 3 gives 0x30 and K 9 gives 0x36.
    if (key >= '3' && key <= '9') return code(static_cast<uint8_t>(0x30 + (key - '3')));
    return REFUSED;
}

} // namespace

Translation translate_key(KeyCode key, Prefix prefix, bool programming) {
    switch (prefix) {
    case Prefix::F:
        return after_f(key);
    case Prefix::K:
        return after_k(key);
    case Prefix::None:
        break;
    }
    return no_prefix(key, programming);
}

// The keys for 10 to 14 are those whose plain codes are 0x0A to 0x0E. The caller must test for -1
// before adding the result to a base.
int16_t register_of_key(KeyCode key) {
    if (key >= '0' && key <= '9') return static_cast<int16_t>(key - '0');
    switch (key) {
    case '.':
        return 10;
    case '\\':
        return 11;
    case 'E':
        return 12;
    case 'C':
        return 13;
    case 'S':
        return 14;
    case '*':
        return 15;
    default:
        return -1;
    }
}

namespace {

// The Latin keys of a Russian layout's letters in alphabetical order
// (а б в ... я, without ё), unshifted and shifted.
constexpr char RUSSIAN_LOWER[] = "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z";
// Differs from the lower row only on the six punctuation keys; letters are capitals in both rows
// because the switches match capitals.
constexpr char RUSSIAN_UPPER[] = "F<DULT:PBQRKVYJGHCNEA{WXIO}SM\">Z";
// 32 letters and the NUL: one character too few would shift the letters after it and let the last
// index read the NUL.
static_assert(sizeof RUSSIAN_LOWER == 33 && sizeof RUSSIAN_UPPER == 33);

} // namespace

// Letters typed with the Russian layout active used to be refused with four
// tones each, though the key pressed was a calculator key. The file dialog
// reads its keys itself and still gets Cyrillic letters as letters.
KeyCode latin_key_of(KeyCode key) {
    // CP866 keeps its capitals in one run, so the offset is the index: Ю is 0x9E, index 30, which
    // gives >.
    if (key >= 0x80 && key <= 0x9F) return static_cast<uint8_t>(RUSSIAN_UPPER[key - 0x80]);
    if (key >= 0xA0 && key <= 0xAF) return static_cast<uint8_t>(RUSSIAN_LOWER[key - 0xA0]);
    // The small letters come in two runs of 16, and this one continues at index 16: с is 0xE1,
    // index 17, which gives C.
    if (key >= 0xE0 && key <= 0xEF) return static_cast<uint8_t>(RUSSIAN_LOWER[key - 0xE0 + 16]);
    if (key == 0xF0) return '~'; // Ё
    if (key == 0xF1) return '`'; // ё
    return key;
}

} // namespace mk52
