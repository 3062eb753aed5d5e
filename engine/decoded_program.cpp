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

// The fast form of the code at p, from its row (OP_GENERAL for a code
// without one).
DecodedOp decode_code(const uint8_t* program, int p, uint8_t code) {
    const InstructionRow* row = instruction_row(code);
    if (row == nullptr) return op(OP_GENERAL); // no meaning: calc_step refuses them
    const int r = code & 0x0F;
    switch (row->fast) {
    case OP_DIGIT:
        return op(OP_DIGIT, code);
    case OP_EXPONENT: {
        // The exponent digits that follow, of which the last two count, up
        // to the end of program memory: the step takes them all.
        int e = 0;
        int q = p + 1;
        for (; q < PROGRAM_SIZE && program[q] <= CODE_DIGIT_9; ++q)
            e = (e % 10) * 10 + program[q];
        return op(OP_EXPONENT, q, e);
    }
    default:
        break;
    }
    if (row->takes_address) {
        // Two-cell codes in the last cell have no operand: calc_step refuses them.
        if (p + 1 >= PROGRAM_SIZE) return op(OP_GENERAL);
        const uint8_t a = program[p + 1];
        if (row->rule == RegisterRule::Loop)
            return op(a == p ? OP_LOOP_SELF : OP_LOOP, a, loop_register(code));
        return op(row->fast, a);
    }
    switch (row->rule) {
    case RegisterRule::AddressChange:
        return op(address_change_kind(row->fast, r), 0, r);
    case RegisterRule::Named:
    case RegisterRule::CountDown:
    case RegisterRule::IndexDown:
        return op(row->fast, 0, r);
    case RegisterRule::None:
    case RegisterRule::Loop:
        break;
    }
    return op(row->fast);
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
    return decode_code(program, p, program[p]);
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
