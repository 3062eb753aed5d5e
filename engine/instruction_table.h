// The instruction set, once: every code's name, group, operand, register
// rule and fast form in one table of rows, which the step, the run loops'
// decoder, the names, the key table and the run report all read. Adding or
// changing an instruction starts here.
#pragma once

#include <array>
#include <cstdint>

namespace mk52 {

// The codes, by what they do. A register family is named by its first
// code; the register is added to it (CODE_STORE + 3 is x→П 3).
constexpr uint8_t CODE_DIGIT_0 = 0x00; // 0x00..0x09 the digits
constexpr uint8_t CODE_DIGIT_9 = 0x09;
constexpr uint8_t CODE_POINT = 0x0A;
constexpr uint8_t CODE_NEGATE = 0x0B;
constexpr uint8_t CODE_EXPONENT = 0x0C;
constexpr uint8_t CODE_CLEAR_X = 0x0D;
constexpr uint8_t CODE_ENTER = 0x0E;
constexpr uint8_t CODE_LAST_X = 0x0F;
constexpr uint8_t CODE_ADD = 0x10;
constexpr uint8_t CODE_SUBTRACT = 0x11;
constexpr uint8_t CODE_MULTIPLY = 0x12;
constexpr uint8_t CODE_DIVIDE = 0x13;
constexpr uint8_t CODE_SWAP = 0x14;
constexpr uint8_t CODE_POW10 = 0x15;
constexpr uint8_t CODE_EXP = 0x16;
constexpr uint8_t CODE_LG = 0x17;
constexpr uint8_t CODE_LN = 0x18;
constexpr uint8_t CODE_ARCSIN = 0x19;
constexpr uint8_t CODE_ARCCOS = 0x1A;
constexpr uint8_t CODE_ARCTAN = 0x1B;
constexpr uint8_t CODE_SIN = 0x1C;
constexpr uint8_t CODE_COS = 0x1D;
constexpr uint8_t CODE_TAN = 0x1E;
constexpr uint8_t CODE_PI = 0x20;
constexpr uint8_t CODE_SQRT = 0x21;
constexpr uint8_t CODE_SQUARE = 0x22;
constexpr uint8_t CODE_RECIPROCAL = 0x23;
constexpr uint8_t CODE_POWER = 0x24;
constexpr uint8_t CODE_ROTATE = 0x25;
constexpr uint8_t CODE_DM_TO_DEGREES = 0x26;
constexpr uint8_t CODE_K_MINUS = 0x27;  // К -: does nothing
constexpr uint8_t CODE_K_TIMES = 0x28;  // К ×: no meaning
constexpr uint8_t CODE_K_DIVIDE = 0x29; // К ÷: does nothing
constexpr uint8_t CODE_DMS_TO_DEGREES = 0x2A;
constexpr uint8_t CODE_SET_PPZU_ADDR = 0x2B;
constexpr uint8_t CODE_PPZU_TRANSFER = 0x2C;
constexpr uint8_t CODE_DEGREES_TO_DMS = 0x30;
constexpr uint8_t CODE_ABS = 0x31;
constexpr uint8_t CODE_SIGN = 0x32;
constexpr uint8_t CODE_DEGREES_TO_DM = 0x33;
constexpr uint8_t CODE_INT_PART = 0x34;
constexpr uint8_t CODE_FRAC_PART = 0x35;
constexpr uint8_t CODE_MAX = 0x36;
constexpr uint8_t CODE_AND = 0x37;
constexpr uint8_t CODE_OR = 0x38;
constexpr uint8_t CODE_XOR = 0x39;
constexpr uint8_t CODE_INVERT = 0x3A;
constexpr uint8_t CODE_RANDOM = 0x3B;
constexpr uint8_t CODE_STORE = 0x40; // x→П r
constexpr uint8_t CODE_STOP = 0x50;
constexpr uint8_t CODE_GOTO = 0x51;
constexpr uint8_t CODE_RETURN = 0x52;
constexpr uint8_t CODE_CALL = 0x53;
constexpr uint8_t CODE_NOP = 0x54;
constexpr uint8_t CODE_K_1 = 0x55; // К 1: no meaning
constexpr uint8_t CODE_K_2 = 0x56; // К 2: no meaning
constexpr uint8_t CODE_IF_NONZERO = 0x57;
constexpr uint8_t CODE_LOOP_2 = 0x58;
constexpr uint8_t CODE_IF_NOT_NEGATIVE = 0x59;
constexpr uint8_t CODE_LOOP_3 = 0x5A;
constexpr uint8_t CODE_LOOP_1 = 0x5B;
constexpr uint8_t CODE_IF_NEGATIVE = 0x5C;
constexpr uint8_t CODE_LOOP_0 = 0x5D;
constexpr uint8_t CODE_IF_ZERO = 0x5E;
constexpr uint8_t CODE_RECALL = 0x60;           // П→x r
constexpr uint8_t CODE_IIF_NONZERO = 0x70;      // К x≠0 r
constexpr uint8_t CODE_IGOTO = 0x80;            // К БП r
constexpr uint8_t CODE_IIF_NOT_NEGATIVE = 0x90; // К x≥0 r
constexpr uint8_t CODE_ICALL = 0xA0;            // К ПП r
constexpr uint8_t CODE_ISTORE = 0xB0;           // К x→П r
constexpr uint8_t CODE_IIF_NEGATIVE = 0xC0;     // К x<0 r
constexpr uint8_t CODE_IRECALL = 0xD0;          // К П→x r
constexpr uint8_t CODE_IIF_ZERO = 0xE0;         // К x=0 r

// The run loops' fast forms of the codes: the kind each decoded address
// gets. Codes without one are OP_GENERAL, which the run loops hand to
// calc_step.
enum OpKind : uint8_t {
    OP_GENERAL,  // executed by calc_step
    OP_AT_LIMIT, // pc >= run_limit: the run has ended
    OP_BEYOND,   // pc past program memory, below the limit: refused
    OP_DIGIT,
    OP_NEGATE,
    OP_CLEAR_X,
    OP_ENTER,
    OP_LAST_X,
    OP_ADD,
    OP_SUBTRACT,
    OP_MULTIPLY,
    OP_DIVIDE,
    OP_SWAP,
    OP_PI,
    OP_SQRT,
    OP_SQUARE,
    OP_RECIPROCAL,
    OP_ROTATE,
    OP_NOTHING, // codes that only end number entry
    OP_SET_PPZU_ADDR,
    OP_ABS,
    OP_SIGN,
    OP_INT_PART,
    OP_FRAC_PART,
    OP_MAX,
    OP_STORE,
    OP_RECALL,
    OP_STOP,
    OP_GOTO,
    OP_RETURN,
    OP_CALL,
    OP_IF_NONZERO,
    OP_IF_NOT_NEGATIVE,
    OP_IF_NEGATIVE,
    OP_IF_ZERO,
    OP_LOOP,
    OP_LOOP_SELF, // a loop instruction that jumps to itself
    // Indirect control, by the change to R[r] afterwards: DEC minus 1, INC
    // plus 1, KEEP none (the order address_change_kind relies on).
    OP_IGOTO_DEC,
    OP_IGOTO_INC,
    OP_IGOTO_KEEP,
    OP_ICALL_DEC,
    OP_ICALL_INC,
    OP_ICALL_KEEP,
    OP_IIF_NONZERO_DEC,
    OP_IIF_NONZERO_INC,
    OP_IIF_NONZERO_KEEP,
    OP_IIF_NOT_NEGATIVE_DEC,
    OP_IIF_NOT_NEGATIVE_INC,
    OP_IIF_NOT_NEGATIVE_KEEP,
    OP_IIF_NEGATIVE_DEC,
    OP_IIF_ZERO_DEC,
    OP_ISTORE,
    OP_IRECALL,
    OP_POINT,    // the decimal point of number entry
    OP_EXPONENT, // ВП with its exponent digits: the exponent in reg, the address after them in arg
    OP_POW10,
    OP_EXP,
    OP_LG,
    OP_LN,
    OP_ARCSIN,
    OP_ARCCOS,
    OP_ARCTAN,
    OP_SIN,
    OP_COS,
    OP_TAN,
    OP_POWER,
    OP_AND,
    OP_OR,
    OP_XOR,
    OP_INVERT,
    OP_KIND_COUNT
};

// What calc_step's dispatcher hands a code to.
enum class CodeGroup : uint8_t {
    Entry,           // digits, the point, ВП, /-/, Cx, В↑, Вx
    Arithmetic,      // + - × ÷ ↔ and the elementary functions
    Constants,       // π, powers, rotation, angle conversions, the ППЗУ
    NumberParts,     // |x|, [x], {x}, max, the digit logic, СЧ ...
    Memory,          // x→П r, П→x r
    Control,         // С/П, jumps, calls, conditions, loops, НОП
    IndirectControl, // К БП r, К ПП r, К x?0 r
    IndirectMemory,  // К x→П r, К П→x r
    Refused,         // a key makes it, but it has no meaning
};

// What a code does to a register besides reading it.
enum class RegisterRule : uint8_t {
    None,          // no register
    Named,         // x→П r, П→x r: R[r] itself, nothing else
    Loop,          // L0..L3: counts loop_register(code) down
    AddressChange, // the target from R[r], then address_register_change(r)
    CountDown,     // the target from R[r], then R[r] - 1 (К x<0, К x=0)
    IndexDown,     // R[r] - 1 first, its value the register used (К x→П, К П→x)
};

enum class NamePrefix : uint8_t { None, F, K };

struct InstructionRow {
    uint8_t code;       // the code, or the first of the sixteen register codes
    bool per_register;  // sixteen codes code..code+15, the register named last
    NamePrefix prefix;  // the key pressed before the one that carries the label
    const char* face;   // the label, face spelling (UTF-8)
    const char* ascii;  // the label, ASCII spelling
    bool takes_address; // the next program cell holds a target address
    // The label is the key itself, not a function written above it (K 1,
    // K ×, ...: codes without a meaning of their own), so the prefix cannot
    // be left out when the name is read back.
    bool key_only;
    CodeGroup group;
    RegisterRule rule;
    OpKind fast; // for AddressChange rows the DEC kind; INC and KEEP follow it
};

namespace table_rows {

constexpr InstructionRow row(uint8_t code, NamePrefix prefix, const char* face, const char* ascii,
                             CodeGroup group, OpKind fast) {
    return {code, false, prefix, face, ascii, false, false, group, RegisterRule::None, fast};
}
constexpr InstructionRow jump(InstructionRow r) {
    r.takes_address = true;
    return r;
}
constexpr InstructionRow loop(InstructionRow r) {
    r.takes_address = true;
    r.rule = RegisterRule::Loop;
    return r;
}
constexpr InstructionRow family(InstructionRow r, RegisterRule rule) {
    r.per_register = true;
    r.rule = rule;
    return r;
}
// К with a key that has no К function: the code the key loop makes anyway.
constexpr InstructionRow key_only(InstructionRow r) {
    r.key_only = true;
    return r;
}

constexpr NamePrefix NO = NamePrefix::None;
constexpr NamePrefix F = NamePrefix::F;
constexpr NamePrefix K = NamePrefix::K;
using G = CodeGroup;
using R = RegisterRule;

// Face labels follow the face; where its font lacks a glyph the face makes
// do (x!=0, PI, o◄', ^, V, (+), the Latin look-alikes in B/O, C/П, ЗH ...),
// the name uses the real character, which the face's keys and labels stand
// for. Codes without a row have no name and no meaning: 0x1F, 0x2D..0x2F,
// 0x3C..0x3F, 0x5F, 0xF0..0xFF.
inline constexpr InstructionRow ROWS[] = {
    row(0x00, NO, "0", "0", G::Entry, OP_DIGIT),
    row(0x01, NO, "1", "1", G::Entry, OP_DIGIT),
    row(0x02, NO, "2", "2", G::Entry, OP_DIGIT),
    row(0x03, NO, "3", "3", G::Entry, OP_DIGIT),
    row(0x04, NO, "4", "4", G::Entry, OP_DIGIT),
    row(0x05, NO, "5", "5", G::Entry, OP_DIGIT),
    row(0x06, NO, "6", "6", G::Entry, OP_DIGIT),
    row(0x07, NO, "7", "7", G::Entry, OP_DIGIT),
    row(0x08, NO, "8", "8", G::Entry, OP_DIGIT),
    row(0x09, NO, "9", "9", G::Entry, OP_DIGIT),
    row(CODE_POINT, NO, ".", ".", G::Entry, OP_POINT),
    row(CODE_NEGATE, NO, "/-/", "/-/", G::Entry, OP_NEGATE),
    row(CODE_EXPONENT, NO, "ВП", "VP", G::Entry, OP_EXPONENT),
    row(CODE_CLEAR_X, NO, "Cx", "Cx", G::Entry, OP_CLEAR_X),
    row(CODE_ENTER, NO, "В↑", "V^", G::Entry, OP_ENTER),
    row(CODE_LAST_X, F, "Вx", "Vx", G::Entry, OP_LAST_X),

    row(CODE_ADD, NO, "+", "+", G::Arithmetic, OP_ADD),
    row(CODE_SUBTRACT, NO, "-", "-", G::Arithmetic, OP_SUBTRACT),
    row(CODE_MULTIPLY, NO, "×", "*", G::Arithmetic, OP_MULTIPLY),
    row(CODE_DIVIDE, NO, "÷", "/", G::Arithmetic, OP_DIVIDE),
    row(CODE_SWAP, NO, "↔", "<->", G::Arithmetic, OP_SWAP),
    row(CODE_POW10, F, "10^x", "10^x", G::Arithmetic, OP_POW10),
    row(CODE_EXP, F, "e^x", "e^x", G::Arithmetic, OP_EXP),
    row(CODE_LG, F, "lg", "lg", G::Arithmetic, OP_LG),
    row(CODE_LN, F, "ln", "ln", G::Arithmetic, OP_LN),
    row(CODE_ARCSIN, F, "asin", "asin", G::Arithmetic, OP_ARCSIN),
    row(CODE_ARCCOS, F, "acos", "acos", G::Arithmetic, OP_ARCCOS),
    row(CODE_ARCTAN, F, "atg", "atg", G::Arithmetic, OP_ARCTAN),
    row(CODE_SIN, F, "sin", "sin", G::Arithmetic, OP_SIN),
    row(CODE_COS, F, "cos", "cos", G::Arithmetic, OP_COS),
    row(CODE_TAN, F, "tg", "tg", G::Arithmetic, OP_TAN),

    row(CODE_PI, F, "π", "pi", G::Constants, OP_PI),
    row(CODE_SQRT, F, "√", "sqrt", G::Constants, OP_SQRT),
    row(CODE_SQUARE, F, "x²", "x^2", G::Constants, OP_SQUARE),
    row(CODE_RECIPROCAL, F, "1/x", "1/x", G::Constants, OP_RECIPROCAL),
    row(CODE_POWER, F, "x^y", "x^y", G::Constants, OP_POWER),
    row(CODE_ROTATE, F, "⟳", "rot", G::Constants, OP_ROTATE),
    row(CODE_DM_TO_DEGREES, K, "°′→°", "o'->o", G::Constants, OP_GENERAL),
    key_only(row(CODE_K_MINUS, K, "-", "-", G::Constants, OP_NOTHING)),
    key_only(row(CODE_K_TIMES, K, "×", "*", G::Refused, OP_GENERAL)),
    key_only(row(CODE_K_DIVIDE, K, "÷", "/", G::Constants, OP_NOTHING)),
    row(CODE_DMS_TO_DEGREES, K, "°′″→°", "o'\"->o", G::Constants, OP_GENERAL),
    row(CODE_SET_PPZU_ADDR, NO, "А↑", "A^", G::Constants, OP_SET_PPZU_ADDR),
    row(CODE_PPZU_TRANSFER, NO, "↑↓", "^v", G::Constants, OP_GENERAL),

    row(CODE_DEGREES_TO_DMS, K, "°→°′″", "o->o'\"", G::NumberParts, OP_GENERAL),
    row(CODE_ABS, K, "|x|", "|x|", G::NumberParts, OP_ABS),
    row(CODE_SIGN, K, "ЗН", "ZN", G::NumberParts, OP_SIGN),
    row(CODE_DEGREES_TO_DM, K, "°→°′", "o->o'", G::NumberParts, OP_GENERAL),
    row(CODE_INT_PART, K, "[x]", "[x]", G::NumberParts, OP_INT_PART),
    row(CODE_FRAC_PART, K, "{x}", "{x}", G::NumberParts, OP_FRAC_PART),
    row(CODE_MAX, K, "max", "max", G::NumberParts, OP_MAX),
    row(CODE_AND, K, "∧", "and", G::NumberParts, OP_AND),
    row(CODE_OR, K, "∨", "or", G::NumberParts, OP_OR),
    row(CODE_XOR, K, "⊕", "xor", G::NumberParts, OP_XOR),
    row(CODE_INVERT, K, "ИНВ", "INV", G::NumberParts, OP_INVERT),
    row(CODE_RANDOM, K, "СЧ", "SCH", G::NumberParts, OP_GENERAL),

    family(row(CODE_STORE, NO, "x→П", "x->P", G::Memory, OP_STORE), R::Named),
    family(row(CODE_RECALL, NO, "П→x", "P->x", G::Memory, OP_RECALL), R::Named),

    row(CODE_STOP, NO, "С/П", "C/P", G::Control, OP_STOP),
    jump(row(CODE_GOTO, NO, "БП", "BP", G::Control, OP_GOTO)),
    row(CODE_RETURN, NO, "В/О", "V/O", G::Control, OP_RETURN),
    jump(row(CODE_CALL, NO, "ПП", "PP", G::Control, OP_CALL)),
    row(CODE_NOP, K, "НОП", "NOP", G::Control, OP_NOTHING),
    key_only(row(CODE_K_1, K, "1", "1", G::Refused, OP_GENERAL)),
    key_only(row(CODE_K_2, K, "2", "2", G::Refused, OP_GENERAL)),
    jump(row(CODE_IF_NONZERO, F, "x≠0", "x!=0", G::Control, OP_IF_NONZERO)),
    loop(row(CODE_LOOP_2, F, "L2", "L2", G::Control, OP_LOOP)),
    jump(row(CODE_IF_NOT_NEGATIVE, F, "x≥0", "x>=0", G::Control, OP_IF_NOT_NEGATIVE)),
    loop(row(CODE_LOOP_3, F, "L3", "L3", G::Control, OP_LOOP)),
    loop(row(CODE_LOOP_1, F, "L1", "L1", G::Control, OP_LOOP)),
    jump(row(CODE_IF_NEGATIVE, F, "x<0", "x<0", G::Control, OP_IF_NEGATIVE)),
    loop(row(CODE_LOOP_0, F, "L0", "L0", G::Control, OP_LOOP)),
    jump(row(CODE_IF_ZERO, F, "x=0", "x=0", G::Control, OP_IF_ZERO)),

    family(row(CODE_IIF_NONZERO, K, "x≠0", "x!=0", G::IndirectControl, OP_IIF_NONZERO_DEC),
           R::AddressChange),
    family(row(CODE_IGOTO, K, "БП", "BP", G::IndirectControl, OP_IGOTO_DEC), R::AddressChange),
    family(
        row(CODE_IIF_NOT_NEGATIVE, K, "x≥0", "x>=0", G::IndirectControl, OP_IIF_NOT_NEGATIVE_DEC),
        R::AddressChange),
    family(row(CODE_ICALL, K, "ПП", "PP", G::IndirectControl, OP_ICALL_DEC), R::AddressChange),
    family(row(CODE_ISTORE, K, "x→П", "x->P", G::IndirectMemory, OP_ISTORE), R::IndexDown),
    family(row(CODE_IIF_NEGATIVE, K, "x<0", "x<0", G::IndirectControl, OP_IIF_NEGATIVE_DEC),
           R::CountDown),
    family(row(CODE_IRECALL, K, "П→x", "P->x", G::IndirectMemory, OP_IRECALL), R::IndexDown),
    family(row(CODE_IIF_ZERO, K, "x=0", "x=0", G::IndirectControl, OP_IIF_ZERO_DEC), R::CountDown),
};

constexpr int NO_ROW = 0xFF;

// Row number of every code, NO_ROW for a code without one. Two rows for one
// code stop the build: the throw cannot be evaluated at compile time.
constexpr std::array<uint8_t, 256> make_index() {
    std::array<uint8_t, 256> index{};
    for (auto& i : index)
        i = NO_ROW;
    constexpr int count = sizeof ROWS / sizeof ROWS[0];
    static_assert(count < NO_ROW);
    for (int n = 0; n < count; ++n) {
        const int first = ROWS[n].code;
        const int last = ROWS[n].per_register ? first + 15 : first;
        for (int c = first; c <= last; ++c) {
            if (c > 0xFF || index[c] != NO_ROW) throw "two rows for one code";
            index[c] = static_cast<uint8_t>(n);
        }
    }
    return index;
}

inline constexpr std::array<uint8_t, 256> INDEX = make_index();

} // namespace table_rows

inline constexpr const InstructionRow (
    &INSTRUCTION_ROWS)[sizeof table_rows::ROWS / sizeof table_rows::ROWS[0]] = table_rows::ROWS;
constexpr int INSTRUCTION_ROW_COUNT = sizeof table_rows::ROWS / sizeof table_rows::ROWS[0];

// True when code has a row (a name; it may still be refused: CodeGroup::Refused).
constexpr bool instruction_known(uint8_t code) {
    return table_rows::INDEX[code] != table_rows::NO_ROW;
}

// True when code is the first code of a register family. Both this and
// instruction_known look in the index only, so that they stay constant
// expressions in every build (g++ with AddressSanitizer does not fold the
// comparison of a row's address with null).
constexpr bool instruction_family(uint8_t code) {
    const int n = table_rows::INDEX[code];
    return n != table_rows::NO_ROW && table_rows::ROWS[n].per_register &&
           table_rows::ROWS[n].code == code;
}

// The row of code; nullptr when it has none.
constexpr const InstructionRow* instruction_row(uint8_t code) {
    const int n = table_rows::INDEX[code];
    return n == table_rows::NO_ROW ? nullptr : &table_rows::ROWS[n];
}

// The register a loop code counts on; -1 for any other code.
constexpr int loop_register(uint8_t code) {
    switch (code) {
    case CODE_LOOP_0:
        return 0;
    case CODE_LOOP_1:
        return 1;
    case CODE_LOOP_2:
        return 2;
    case CODE_LOOP_3:
        return 3;
    default:
        return -1;
    }
}

// The change to R[r] after К БП, К ПП, К x≠0 and К x≥0 r: R0..R3 count down,
// R4..R6 count up, the others are left as they are (untouched: adding 0
// would turn -0 into +0).
enum class AddressChange : int8_t { Down = -1, Keep = 0, Up = 1 };

constexpr AddressChange address_register_change(int r) {
    if (r <= 3) return AddressChange::Down;
    if (r <= 6) return AddressChange::Up;
    return AddressChange::Keep;
}

[[gnu::always_inline]] inline void change_register(double& reg, AddressChange change) {
    if (change == AddressChange::Down)
        reg -= 1.0;
    else if (change == AddressChange::Up)
        reg += 1.0;
}

// The fast kind of an AddressChange row for register r: its DEC kind, the
// INC or the KEEP kind after it.
constexpr OpKind address_change_kind(OpKind dec, int r) {
    switch (address_register_change(r)) {
    case AddressChange::Down:
        return dec;
    case AddressChange::Up:
        return static_cast<OpKind>(dec + 1);
    case AddressChange::Keep:
        break;
    }
    return static_cast<OpKind>(dec + 2);
}

} // namespace mk52
