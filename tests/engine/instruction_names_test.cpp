// The instruction names: how the full names are put together, and that the
// table's two-cell instructions are exactly the codes the step reads an
// operand for.
#include "engine/instruction_names.h"
#include "engine_test_support.h"

#include <string>

namespace mk52 {
namespace {

using test::EngineTest;
using test::fresh;

// The buffer is local, so the text goes back as a std::string copy. Each call also checks that the
// returned length counts the bytes before the terminator: "x->P 3" must return 6, and a code
// without a name must return 0.
std::string name_of(uint8_t code, NameSpelling spelling) {
    char name[INSTRUCTION_NAME_SIZE];
    const int length = format_instruction_name(code, spelling, name);
    EXPECT_EQ(static_cast<std::size_t>(length), std::string(name).size());
    return name;
}

TEST(InstructionNames, FullNamesInBothSpellings) {
    struct Case {
        uint8_t code;
        const char* face;
        const char* ascii;
    };
    // Where a name ends in a register, that character is the code's low four bits as a lower-case
    // hex digit: 0x6A ends in a, 0x8E in e, 0xDF in f.
    const Case cases[] = {
        {0x00, "0", "0"},
        {0x0C, "ВП", "VP"},
        {0x0F, "F Вx", "F Vx"},
        {0x12, "×", "*"},
        {0x1C, "F sin", "F sin"},
        {0x20, "F π", "F pi"},
        {0x26, "К °′→°", "K o'->o"},
        {0x29, "К ÷", "K /"},
        {0x3B, "К СЧ", "K SCH"},
        {0x43, "x→П 3", "x->P 3"},
        {0x50, "С/П", "C/P"},
        {0x54, "К НОП", "K NOP"},
        {0x55, "К 1", "K 1"},
        {0x5C, "F x<0", "F x<0"},
        {0x63, "П→x 3", "P->x 3"},
        {0x6A, "П→x a", "P->x a"},
        {0x8E, "К БП e", "K BP e"},
        {0xDF, "К П→x f", "K P->x f"},
        {0xE0, "К x=0 0", "K x=0 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_of(c.code, NameSpelling::Face), c.face) << int(c.code);
        EXPECT_EQ(name_of(c.code, NameSpelling::Ascii), c.ascii) << int(c.code);
    }
}

TEST(InstructionNames, CodesNoKeyMakesAndWithoutMeaningHaveNoName) {
    // A missing name shows in two ways that must agree: empty text from the formatter and a null
    // row from the lookup. The next test relies on the null row to pass over such codes.
    for (uint8_t code : {0x1F, 0x2D, 0x2E, 0x2F, 0x3C, 0x3F, 0x5F, 0xF0, 0xFF}) {
        EXPECT_EQ(name_of(code, NameSpelling::Face), "") << int(code);
        EXPECT_EQ(code_name(code).row, nullptr) << int(code);
    }
}

TEST(InstructionNames, EveryNameFitsAndAsciiIsPlain) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        if (code_name(code).row == nullptr) continue;
        char name[INSTRUCTION_NAME_SIZE];
        EXPECT_GT(format_instruction_name(code, NameSpelling::Face, name), 0) << c;
        // Strictly less, so one byte must stay unused. A name cut to fit would fill the buffer
        // with its terminator, making size + 1 equal to sizeof name, and would fail here.
        EXPECT_LT(std::string(name).size() + 1, sizeof name) << c; // never cut
        format_instruction_name(code, NameSpelling::Ascii, name);
        // Bytes of a multi-byte character are negative where char is signed and at least 0x80
        // where it is not; the two bounds reject both.
        for (const char* p = name; *p != '\0'; ++p)
            EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << c << " " << name;
    }
}

// A two-cell instruction in the last cell has no operand and is refused; a
// one-cell instruction there does what it does anywhere else.
TEST_F(EngineTest, TwoCellNamesAreTheCodesThatReadAnOperand) {
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        CalcState first = fresh();
        first.program[0] = code;
        first.program[1] = 7;
        CalcState last = fresh();
        // The code is stepped directly, not through key(), which would put it in cell 0 where an
        // operand can follow.
        last.program[255] = code;
        last.pc = 255;
        const StepResult at_first = calc_step(first);
        const StepResult at_last = calc_step(last);
        // Both halves are needed: a code refused in either place would otherwise pass for one that
        // lacks its operand in the last cell.
        const bool reads_operand = at_first != STEP_BAD_CODE && at_last == STEP_BAD_CODE;
        EXPECT_EQ(code_takes_address(code), reads_operand) << std::hex << c;
    }
}

} // namespace
} // namespace mk52
