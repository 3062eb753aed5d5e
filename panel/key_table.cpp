/*
 * Turns a key, the prefix in force and the mode into a Translation: an action and, for the code
 * actions, an instruction code. translate_key picks one of three lookups by prefix, and only the
 * one without a prefix asks for the mode. No state is kept or changed here; act_on in the key loop
 * carries the result out, and for a register family it has a further key read, which
 * register_of_key turns into a number. latin_key_of separately maps Cyrillic letters to the Latin
 * keys these lookups know.
 */
#include "panel/key_table.h"

#include "engine/instruction_table.h"

namespace mk52 {

namespace {

// A key that gives a code the instruction table lacks stops the build.
consteval Translation code(uint8_t c) {
    // A throw reached in a consteval function is not a constant expression, so this is a compile
    // error and never an exception at run time.
    if (!instruction_known(c)) throw "a key gives a code without a row";
    return {KeyAction::Code, c};
}
// base is the code for register 0; register_code adds the number of the key that follows, up to
// 15.
consteval Translation family(uint8_t base) {
    if (!instruction_family(base)) throw "a register key gives no register family";
    return {KeyAction::RegisterCode, base};
}
// The 0 only fills the code field and is also the code of digit 0, so the action has to be checked
// first.
constexpr Translation act(KeyAction a) {
    return {a, 0};
}

constexpr Translation REFUSED = act(KeyAction::Refuse);

// The digit keys: alone, after F (10^x ... tg) and after К (3..9: °→°′″ ... СЧ).
constexpr Translation DIGITS[10] = {code(0x00), code(0x01), code(0x02), code(0x03), code(0x04),
                                    code(0x05), code(0x06), code(0x07), code(0x08), code(0x09)};
constexpr Translation F_DIGITS[10] = {
    code(CODE_POW10),  code(CODE_EXP),    code(CODE_LG),  code(CODE_LN),  code(CODE_ARCSIN),
    code(CODE_ARCCOS), code(CODE_ARCTAN), code(CODE_SIN), code(CODE_COS), code(CODE_TAN)};
// Entry 0 belongs to key 3, so key 5 takes entry 5 - 3 = 2, CODE_SIGN.
constexpr Translation K_DIGITS[7] = {
    code(CODE_DEGREES_TO_DMS), code(CODE_ABS),       code(CODE_SIGN), code(CODE_DEGREES_TO_DM),
    code(CODE_INT_PART),       code(CODE_FRAC_PART), code(CODE_MAX)};

// Letters match as capitals only. D, O and N are absent because key_loop offers each key to
// panel_toggle first, which consumes them.
Translation no_prefix(KeyCode key, bool programming) {
    if (key >= '0' && key <= '9') return DIGITS[key - '0'];
    switch (key) {
    case '.':
        return code(CODE_POINT);
    case '\\':
        return code(CODE_NEGATE);
    // While programming the key is an instruction to store; in automatic mode enter_exponent reads
    // the digits itself. G, L, B and P split the same way.
    case 'E':
        return programming ? code(CODE_EXPONENT) : act(KeyAction::EnterExponent);
    case 'C':
        return code(CODE_CLEAR_X);
    case 'S':
        return code(CODE_ENTER);
    case '+':
        return code(CODE_ADD);
    case '-':
        return code(CODE_SUBTRACT);
    case '*':
        return code(CODE_MULTIPLY);
    case '/':
        return code(CODE_DIVIDE);
    case KEY_TAB:
        return code(CODE_SWAP);
    case 'A':
        return code(CODE_SET_PPZU_ADDR);
    case '|':
        return code(CODE_PPZU_TRANSFER);
    case 'M':
        return family(CODE_STORE);
    case 'R':
        return family(CODE_RECALL);
    case 'G':
        return programming ? code(CODE_STOP) : act(KeyAction::RunProgram);
    case 'L':
        return programming ? code(CODE_GOTO) : act(KeyAction::AddressEntry);
    case 'B':
        return programming ? code(CODE_RETURN) : act(KeyAction::AddressZero);
    case 'P':
        return programming ? code(CODE_CALL) : act(KeyAction::SingleStep);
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
    if (key >= '0' && key <= '9') return F_DIGITS[key - '0'];
    switch (key) {
    case '.':
        return code(CODE_ROTATE);
    case '\\':
        return act(KeyAction::AutoMode);
    case 'E':
        return act(KeyAction::ProgMode);
    case 'S':
        return code(CODE_LAST_X);
    case '+':
        return code(CODE_PI);
    case '-':
        return code(CODE_SQRT);
    case '*':
        return code(CODE_SQUARE);
    case '/':
        return code(CODE_RECIPROCAL);
    case KEY_TAB:
        return code(CODE_POWER);
    // The loops and conditions follow the face: L0 to L3 are printed above the keys for R, M, L
    // and P, and x<0, x=0, x≥0 and x!=0 above those for >, <, B and G.
    case 'M':
        return code(CODE_LOOP_1);
    case 'R':
        return code(CODE_LOOP_0);
    case 'G':
        return code(CODE_IF_NONZERO);
    case 'L':
        return code(CODE_LOOP_2);
    case 'B':
        return code(CODE_IF_NOT_NEGATIVE);
    case 'P':
        return code(CODE_LOOP_3);
    case '>':
        return code(CODE_IF_NEGATIVE);
    case '<':
        return code(CODE_IF_ZERO);
    // This covers F and K as well: K pressed after F only drops F, and a second K is needed to set
    // the К prefix.
    default:
        return act(KeyAction::ClearF);
    }
}

// Unlike after_f, a key without a meaning is refused, and act_on then leaves the prefix set, so
// the next key is looked up here again.
Translation after_k(KeyCode key) {
    switch (key) {
    case '1':
        return code(CODE_K_1);
    case '2':
        return code(CODE_K_2);
    case '.':
        return code(CODE_AND);
    case '\\':
        return code(CODE_OR);
    case 'E':
        return code(CODE_XOR);
    case 'C':
        return code(CODE_INVERT);
    case 'S':
        return code(CODE_RANDOM);
    case '+':
        return code(CODE_DM_TO_DEGREES);
    case '-':
        return code(CODE_K_MINUS);
    case '*':
        return code(CODE_K_TIMES);
    case '/':
        return code(CODE_K_DIVIDE);
    case KEY_TAB:
        return code(CODE_DMS_TO_DEGREES);
    case 'M':
        return family(CODE_ISTORE);
    case 'R':
        return family(CODE_IRECALL);
    case 'G':
        return family(CODE_IIF_NONZERO);
    case 'L':
        return family(CODE_IGOTO);
    case 'B':
        return family(CODE_IIF_NOT_NEGATIVE);
    case 'P':
        return family(CODE_ICALL);
    case '>':
        return family(CODE_IIF_NEGATIVE);
    case '<':
        return family(CODE_IIF_ZERO);
    default:
        break;
    }
    if (key >= '3' && key <= '9') return K_DIGITS[key - '3'];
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

// The keys beyond the digits are those marked a to f on the face. The result is added to a
// family's base, so K, M and '.' give CODE_ISTORE + 10; -1 makes register_code refuse the key.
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
// Shift changes only the punctuation keys: б gives ',' or '<'. Letters are capitals in both
// strings, as translate_key expects.
constexpr char RUSSIAN_UPPER[] = "F<DULT:PBQRKVYJGHCNEA{WXIO}SM\">Z";
static_assert(sizeof RUSSIAN_LOWER == 33 && sizeof RUSSIAN_UPPER == 33);

} // namespace

// Letters typed with the Russian layout active used to be refused with four
// tones each, though the key pressed was a calculator key. The file dialog
// reads its keys itself and still gets Cyrillic letters as letters.
KeyCode latin_key_of(KeyCode key) {
    if (key >= 0x80 && key <= 0x9F) return static_cast<uint8_t>(RUSSIAN_UPPER[key - 0x80]);
    if (key >= 0xA0 && key <= 0xAF) return static_cast<uint8_t>(RUSSIAN_LOWER[key - 0xA0]);
    // CP866 splits the small letters, а to п from 0xA0 and р to я from 0xE0, with line-drawing
    // characters between. Adding 16 closes the gap: с, 0xE1, takes entry 17, which is C.
    if (key >= 0xE0 && key <= 0xEF) return static_cast<uint8_t>(RUSSIAN_LOWER[key - 0xE0 + 16]);
    if (key == 0xF0) return '~'; // Ё
    if (key == 0xF1) return '`'; // ё
    return key;
}

} // namespace mk52
