#include "engine/decoded_program.h"

#include <cstring>
#include <limits>

namespace mk52 {

namespace {

DecodedOp op(OpKind kind, uint32_t arg = 0, int reg = 0) {
    return DecodedOp{nullptr,
                     nullptr,
                     std::numeric_limits<double>::quiet_NaN(),
                     0,
                     static_cast<uint16_t>(arg),
                     static_cast<uint8_t>(reg),
                     static_cast<uint8_t>(kind)};
}

// The register a loop code counts on; -1 for any other code.
int loop_register(uint8_t code) {
    switch (code) {
    case 0x5D:
        return 0;
    case 0x5B:
        return 1;
    case 0x58:
        return 2;
    case 0x5A:
        return 3;
    default:
        return -1;
    }
}

// The change to R[r] after К БП, К ПП, К x≠0 and К x≥0: minus 1 for R0..R3,
// plus 1 for R4..R6, none for the others. dec is the kind for minus 1; the
// kinds for plus 1 and none follow it.
OpKind by_address_change(OpKind dec, int r) {
    if (r <= 3) return dec;
    if (r <= 6) return static_cast<OpKind>(dec + 1);
    return static_cast<OpKind>(dec + 2);
}

// The codes of groups 0 to 5 with a fast form; OP_GENERAL for the others.
// NOLINTNEXTLINE(readability-function-size): one switch over the codes, a short row each
DecodedOp decode_plain(const uint8_t* program, int p, uint8_t code) {
    if (code <= 0x09) return op(OP_DIGIT, code);
    if (code == 0x0A) return op(OP_POINT);
    if (code == 0x0C) {
        // The exponent digits that follow, of which the last two count, up
        // to the end of program memory: the step takes them all.
        int e = 0;
        int q = p + 1;
        for (; q < PROGRAM_SIZE && program[q] <= 9; ++q)
            e = (e % 10) * 10 + program[q];
        return op(OP_EXPONENT, q, e);
    }
    // Two-byte codes in the last cell have no operand: calc_step refuses them.
    const bool has_operand = p + 1 < PROGRAM_SIZE;
    const uint8_t a = has_operand ? program[p + 1] : 0;
    switch (code) {
    case 0x0B:
        return op(OP_NEGATE);
    case 0x0D:
        return op(OP_CLEAR_X);
    case 0x0E:
        return op(OP_ENTER);
    case 0x0F:
        return op(OP_LAST_X);
    case 0x10:
        return op(OP_ADD);
    case 0x11:
        return op(OP_SUBTRACT);
    case 0x12:
        return op(OP_MULTIPLY);
    case 0x13:
        return op(OP_DIVIDE);
    case 0x14:
        return op(OP_SWAP);
    case 0x15:
        return op(OP_POW10);
    case 0x16:
        return op(OP_EXP);
    case 0x17:
        return op(OP_LG);
    case 0x18:
        return op(OP_LN);
    case 0x19:
        return op(OP_ARCSIN);
    case 0x1A:
        return op(OP_ARCCOS);
    case 0x1B:
        return op(OP_ARCTAN);
    case 0x1C:
        return op(OP_SIN);
    case 0x1D:
        return op(OP_COS);
    case 0x1E:
        return op(OP_TAN);
    case 0x24:
        return op(OP_POWER);
    case 0x37:
        return op(OP_AND);
    case 0x38:
        return op(OP_OR);
    case 0x39:
        return op(OP_XOR);
    case 0x3A:
        return op(OP_INVERT);
    case 0x20:
        return op(OP_PI);
    case 0x21:
        return op(OP_SQRT);
    case 0x22:
        return op(OP_SQUARE);
    case 0x23:
        return op(OP_RECIPROCAL);
    case 0x25:
        return op(OP_ROTATE);
    case 0x27:
    case 0x29:
    case 0x54:
        return op(OP_NOTHING);
    case 0x2B:
        return op(OP_SET_PPZU_ADDR);
    case 0x31:
        return op(OP_ABS);
    case 0x32:
        return op(OP_SIGN);
    case 0x34:
        return op(OP_INT_PART);
    case 0x35:
        return op(OP_FRAC_PART);
    case 0x36:
        return op(OP_MAX);
    case 0x50:
        return op(OP_STOP);
    case 0x52:
        return op(OP_RETURN);
    default:
        break;
    }
    if (!has_operand) return op(OP_GENERAL);
    switch (code) {
    case 0x51:
        return op(OP_GOTO, a);
    case 0x53:
        return op(OP_CALL, a);
    case 0x57:
        return op(OP_IF_NONZERO, a);
    case 0x59:
        return op(OP_IF_NOT_NEGATIVE, a);
    case 0x5C:
        return op(OP_IF_NEGATIVE, a);
    case 0x5E:
        return op(OP_IF_ZERO, a);
    default:
        break;
    }
    const int reg = loop_register(code);
    if (reg >= 0) return op(a == p ? OP_LOOP_SELF : OP_LOOP, a, reg);
    return op(OP_GENERAL);
}

// Row and column of a kind in the pair table; -1 where it has none.
int pair_first(uint8_t kind) {
    static const OpKind FIRSTS[] = {
#define MK52_KIND(name, kind) kind,
        MK52_PAIR_FIRSTS(MK52_KIND)
#undef MK52_KIND
    };
    for (int i = 0; i < PAIR_FIRST_COUNT; ++i)
        if (FIRSTS[i] == kind) return i;
    return -1;
}

int pair_second(uint8_t kind) {
    static const OpKind SECONDS[] = {
#define MK52_KIND(f, name, kind) kind,
        MK52_PAIR_SECONDS(MK52_KIND, _)
#undef MK52_KIND
    };
    for (int i = 0; i < PAIR_SECOND_COUNT; ++i)
        if (SECONDS[i] == kind) return i;
    return -1;
}

} // namespace

DecodedOp decode_op(const uint8_t* program, int p, uint32_t limit) {
    if (static_cast<uint32_t>(p) >= limit) return op(OP_AT_LIMIT);
    if (p >= PROGRAM_SIZE) return op(OP_BEYOND);
    const uint8_t code = program[p];
    const int r = code & 0x0F;
    switch (code >> 4) {
    case 0x4:
        return op(OP_STORE, 0, r);
    case 0x6:
        return op(OP_RECALL, 0, r);
    case 0x7:
        return op(by_address_change(OP_IIF_NONZERO_DEC, r), 0, r);
    case 0x8:
        return op(by_address_change(OP_IGOTO_DEC, r), 0, r);
    case 0x9:
        return op(by_address_change(OP_IIF_NOT_NEGATIVE_DEC, r), 0, r);
    case 0xA:
        return op(by_address_change(OP_ICALL_DEC, r), 0, r);
    case 0xB:
        return op(OP_ISTORE, 0, r);
    case 0xC:
        return op(OP_IIF_NEGATIVE_DEC, 0, r);
    case 0xD:
        return op(OP_IRECALL, 0, r);
    case 0xE:
        return op(OP_IIF_ZERO_DEC, 0, r);
    case 0xF:
        return op(OP_GENERAL); // no meaning: calc_step refuses them
    default:
        return decode_plain(program, p, code);
    }
}

bool decoded_matches(const DecodedProgram& d, const CalcState& s) {
    const uint16_t limit = s.run_limit < DECODED_SIZE ? s.run_limit : DECODED_SIZE;
    return d.valid && d.limit == limit && std::memcmp(d.program, s.program, PROGRAM_SIZE) == 0;
}

void decode_program(DecodedProgram& d, const CalcState& s, const DecodeHandlers& handlers) {
    // Limits past the end of program memory all decode alike.
    const uint16_t limit = s.run_limit < DECODED_SIZE ? s.run_limit : DECODED_SIZE;
    for (int p = 0; p < DECODED_SIZE; ++p) {
        DecodedOp o = decode_op(s.program, p, limit);
        o.handler = handlers.single[o.kind];
        o.addr = static_cast<uint16_t>(p);
        // Direct targets are operand bytes, always within the table.
        o.target = &d.ops[o.arg < DECODED_SIZE ? o.arg : 0];
        d.ops[p] = o;
    }
    // Each address whose code leads a pair with the code after it runs both.
    for (int p = 0; p + 1 < DECODED_SIZE; ++p) {
        const int first = pair_first(d.ops[p].kind);
        const int second = pair_second(d.ops[p + 1].kind);
        if (first >= 0 && second >= 0)
            d.ops[p].handler = handlers.pairs[first * PAIR_SECOND_COUNT + second];
    }
    std::memcpy(d.program, s.program, PROGRAM_SIZE);
    d.limit = limit;
    d.valid = true;
}

} // namespace mk52
