// Listings out and in: what list prints, that build takes it back for every
// program, what a person may type, and what is refused.
#include "tools/listing_read.h"
#include "tools/listing_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace mk52 {
namespace {

// The cells start at zero, so a test sets just the codes it cares about, and Program{} is the
// program of nothing but 00.
struct Program {
    uint8_t cells[PROGRAM_SIZE] = {};
};

// Codes go in from step 000 upwards and the remaining cells keep their zeros. The list may hold at
// most PROGRAM_SIZE codes, since the index is not checked.
Program program_of(std::initializer_list<uint8_t> codes) {
    Program p;
    int i = 0;
    for (uint8_t c : codes)
        p.cells[i++] = c;
    return p;
}

// Reads the listing and expects no problem.
Program built(const std::string& listing) {
    const ListingRead r = read_listing(listing);
    // ADD_FAILURE does not end the test, so one run tells every problem and the function still
    // returns a program to compare. Warnings are not looked at: programs that use step 255 pass
    // through here too.
    for (const ListingProblem& p : r.problems)
        ADD_FAILURE() << p.line << ":" << p.column << ": " << p.message << "\n" << listing;
    Program out;
    // The whole program is copied, including cells the listing never named, so a stray value in an
    // unused step shows up in same().
    std::memcpy(out.cells, r.program, sizeof out.cells);
    return out;
}

::testing::AssertionResult same(const Program& a, const Program& b) {
    // Stops at the first differing step. The casts to int make the message show numbers, as a
    // uint8_t would be streamed as a character.
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        if (a.cells[i] != b.cells[i])
            return ::testing::AssertionFailure()
                   << "step " << i << ": " << int(a.cells[i]) << " vs " << int(b.cells[i]);
    return ::testing::AssertionSuccess();
}

// With all false, the zeros after the last step in use fold into one closing comment line; with
// all true each of them gets a line of its own.
std::string listed(const Program& p, NameSpelling spelling = NameSpelling::Face, bool all = false) {
    return write_listing(p.cells, ListingStyle{spelling, all});
}

TEST(ListingWrite, StepsInUseWithTargetsAndTheEndLine) {
    // The cell after a jump is listed as a decimal target, not as an instruction: 0C after 5C
    // gives "→ 012", and 00 after 51 gives "→ 000". FF has no name, so its code stands beside a
    // comment and can still be read back.
    const Program p = program_of({0x61, 0x5C, 0x0C, 0x1C, 0x8E, 0x51, 0x00, 0xFF, 0x50});
    EXPECT_EQ(listed(p), "000  61  П→x 1\n"
                         "001  5C  F x<0\n"
                         "002  0C  → 012\n"
                         "003  1C  F sin\n"
                         "004  8E  К БП e\n"
                         "005  51  БП\n"
                         "006  00  → 000\n"
                         "007  FF  ; no instruction\n"
                         "008  50  С/П\n"
                         "; 009..255: 00\n");
    // The spelling changes the names and the arrow only; addresses, codes, the comment on FF and
    // the end line stay the same.
    EXPECT_EQ(listed(p, NameSpelling::Ascii), "000  61  P->x 1\n"
                                              "001  5C  F x<0\n"
                                              "002  0C  -> 012\n"
                                              "003  1C  F sin\n"
                                              "004  8E  K BP e\n"
                                              "005  51  BP\n"
                                              "006  00  -> 000\n"
                                              "007  FF  ; no instruction\n"
                                              "008  50  C/P\n"
                                              "; 009..255: 00\n");
}

TEST(ListingWrite, EmptyFullAndLastCellPrograms) {
    EXPECT_EQ(listed(Program{}), "; 000..255: 00\n");
    // The target of a jump that ends the steps in use is shown even when 0.
    EXPECT_EQ(listed(program_of({0x51})), "000  51  БП\n001  00  → 000\n; 002..255: 00\n");
    // A code in the last cell puts all the cells before it in use, so they are written out as 00
    // and there is no end line to fold them into. That is why the search below expects no "; " at
    // all.
    Program last;
    last.cells[255] = 0x51; // no cell left for a target
    const std::string all = listed(last);
    EXPECT_TRUE(all.ends_with("254  00  0\n255  51  БП\n")) << all;
    EXPECT_EQ(all.find("; "), std::string::npos);
    // The line count and the ending together show that the last line is step 255 and that no end
    // line follows it.
    const std::string every = listed(Program{}, NameSpelling::Face, true);
    EXPECT_EQ(std::count(every.begin(), every.end(), '\n'), 256);
    EXPECT_TRUE(every.ends_with("254  00  0\n255  00  0\n"));
}

TEST(ListingRoundTrip, EveryCodeAsAOneStepProgram) {
    // For a jump code the zero in step 001 becomes its target, so this also covers jumps to 000.
    // Code 0 gives the empty program, which without all is the end line alone.
    for (int c = 0; c < 256; ++c) {
        Program p;
        p.cells[0] = static_cast<uint8_t>(c);
        for (NameSpelling sp : {NameSpelling::Face, NameSpelling::Ascii})
            for (bool all : {false, true})
                EXPECT_TRUE(same(built(listed(p, sp, all)), p)) << std::hex << c;
        // And in the last step, where a two-cell code has no target cell.
        Program end;
        // A listed jump at 255 has no target line and must still be read back without a problem,
        // whereas a target typed there is refused, as the bad lines below show.
        end.cells[255] = static_cast<uint8_t>(c);
        EXPECT_TRUE(same(built(listed(end)), end)) << std::hex << c;
    }
}

TEST(ListingRoundTrip, RandomPrograms) {
    // The seed is fixed and the standard defines the generator's sequence, so the n printed on a
    // failure names the same program in the next run.
    std::mt19937 random(52);
    for (int n = 0; n < 300; ++n) {
        Program p;
        // Some programs end early, some use every step; zeros inside too.
        const int used = n % 3 == 0 ? PROGRAM_SIZE : static_cast<int>(random() % PROGRAM_SIZE);
        // At least a quarter of the used cells are made 00, far more than random bytes would give,
        // so zeros turn up between instructions and as jump targets.
        for (int i = 0; i < used; ++i)
            p.cells[i] = random() % 4 == 0 ? 0 : static_cast<uint8_t>(random());
        // The spelling alternates by two and the full programs come every third time, so both
        // spellings meet full programs: n = 0 in Face, n = 3 in Ascii.
        const NameSpelling sp = n % 2 == 0 ? NameSpelling::Face : NameSpelling::Ascii;
        EXPECT_TRUE(same(built(listed(p, sp)), p)) << n;
    }
}

TEST(ListingRead, WhatAPersonTypes) {
    // The same program in each family of spellings: names only, with
    // addresses, with codes, ASCII, targets inline or on the next line.
    const Program want = program_of({0x61, 0x02, 0x13, 0x5C, 0x0C, 0x1C, 0x8E, 0x50});
    // Target 12 is decimal and fills step 004 as 0C, which puts F sin at 005. On a line of its own
    // after a jump the code needs its 0x, because a bare number there is a decimal address. The
    // last listings add comments and blank lines, CR LF ends, a final line without its end, and a
    // byte order mark.
    const char* listings[] = {
        "П→x 1\n2\n÷\nF x<0 12\nF sin\nК БП e\nС/П\n",
        "P->x 1\n2\n/\nF x<0 12\nF sin\nK BP e\nC/P\n",
        "p->x1\n2\n/\nx<0 12\nsin\nkbpe\nc/p\n",
        "000 П→x 1\n001 2\n002 ÷\n003 F x<0\n004 → 12\n005 F sin\n006 К БП e\n007 С/П\n",
        "0: 61 П→x 1\n1: 02\n2: 0x13\n3: 5C x<0\n4: 0x0C\n5: 0x1c\n6: 8E\n7: 50 C/P\n",
        "61\n02\n13\n5C\n0x0C\n1C\n8E\n50\n",
        "; a comment line\n\n  П→x 1 ; p\n2\t; two\n÷\nF x<0 -> 012\nF sin\n\nК БП e\nС/П\n",
        "П→x 1\r\n2\r\n÷\r\nF x<0\r\n->12\r\nF sin\r\nК БП e\r\nС/П",
        "\xEF\xBB\xBFП→x 1\n2\n÷\nF x<0 12\nF sin\nК БП e\nС/П\n",
    };
    for (const char* listing : listings)
        EXPECT_TRUE(same(built(listing), want)) << listing;
}

// The same program as books print it: steps numbered 00, 01, ... with a
// point, a colon or nothing after, the target alone on its step in decimal,
// the spellings of printed listings.
TEST(ListingRead, BookLayouts) {
    const Program want = program_of({0x61, 0x02, 0x13, 0x59, 0x06, 0x0B, 0x43, 0x50});
    // Leading numbers that count up from 00 are addresses, so "04 06" is target 6 at step 004. A
    // target may stand both after the name and on its own step if the two agree. In "02: :" the
    // first colon ends the address and the second is the division sign, code 13.
    const char* listings[] = {
        "00 ИП1\n01 2\n02 ÷\n03 Fx≥0\n04 06\n05 /-/\n06 П3\n07 С/П\n",
        "00. ИП1\n01. 2\n02. ÷\n03. Fx≥0\n04. 06\n05. +/-\n06. XП3\n07. C/П\n",
        "00: ИП 1\n01: 2\n02: :\n03: F x≥0\n04: 6\n05: /−/\n06: x→П 3\n07: С/П\n",
        "000 ПX1\n001 2\n002 ÷\n003 Fx≥0 06\n004 06\n005 /-/\n006 П3\n007 С/П\n",
        "ИП1\n2\n÷\nFx≥0 06\n/-/\nП3\nС/П\n",
        "ИП1\n2\n÷\nFx≥0\n6\n/-/\nП3\nС/П\n",
        "ИП1\n2\n÷\nFx≥0 6\n→ 006\n/-/\nП3\nС/П\n",
        "  00  ИП1   ; p\n01 2\n\n02 ÷\n03 Fx≥0 ; x < 0: on\n04 6\n05 /-/\n06 П3\n07 С/П\n",
    };
    for (const char* listing : listings)
        EXPECT_TRUE(same(built(listing), want)) << listing;
    // A number alone after a jump is its target in decimal, not a code.
    EXPECT_TRUE(same(built("Fx≥0\n27\n"), program_of({0x59, 27})));
    // The prefix makes the number hexadecimal: 0x27 is address 39, while the plain 27 above is
    // stored as 1B.
    EXPECT_TRUE(same(built("Fx≥0\n0x27\n"), program_of({0x59, 0x27})));
    // Two digits that do not count up from 00 are codes.
    EXPECT_TRUE(same(built("61 ИП1\n02\n13 ÷\n"), program_of({0x61, 0x02, 0x13})));
}

TEST(ListingRead, AStepAt255IsBuiltWithAWarning) {
    // The fill line covers 000 to 254, so С/П lands exactly on 255. The step is stored all the
    // same, and the warning carries the listing's line number, counted from 1.
    const ListingRead r = read_listing("; 000..254: 00\n255 С/П\n");
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(r.program[255], 0x50);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].line, 2);
    EXPECT_EQ(r.warnings[0].message, "step 255 is never executed: a run stops before it");
    // A jump's target there is read, not executed.
    EXPECT_TRUE(read_listing("; 000..253: 00\n254 БП 3\n").warnings.empty());
}

TEST(ListingRead, SkippedStepsAreFilledOnlyExplicitly) {
    Program want;
    want.cells[0] = 0x01;
    // БП 0 takes steps 010 and 011, so the 2 after it falls on 012 and the next fill has to begin
    // at 013.
    want.cells[10] = 0x51;
    want.cells[11] = 0x00;
    want.cells[12] = 0x02;
    want.cells[200] = 0x50;
    EXPECT_TRUE(same(built("1\n; 001..009: 00\n010 БП 0\n2\n; 013..199: 00\n200: С/П\n"), want));
    // An address that repeats the next step is no jump; list's end line too.
    EXPECT_TRUE(same(built("000 1\n; 001..009: 00\n010 БП\n011 → 0\n012 2\n; 013..199: 00\n"
                           "200 С/П\n; 201..255: 00\n"),
                     want));
    // A fill counts as steps, so this is a valid program of zeros, while a listing of mere
    // comments is refused for having none.
    EXPECT_TRUE(same(built("; 000..255: 00\n"), Program{}));
}

TEST(ListingRead, EveryBadLineIsToldWithLineAndColumn) {
    struct Case {
        const char* listing;
        std::vector<ListingProblem> problems;
    };
    // Each expected problem is line, column and message, both numbers counted from 1. Columns
    // count characters, not bytes: in "БП 256" the target is at column 4, though the two letters
    // take four bytes. A bad line still takes up its steps: in the last case sinus, 1, БП with its
    // target and П→x fill 000 to 004, so the next step is 005. A listing that runs past the end is
    // told once, at the first line too many.
    const Case cases[] = {
        {"sinus\n", {{1, 1, "unknown name \"sinus\"; did you mean \"F sin\" or \"F sin-1\"?"}}},
        {"ИП 2x\n", {{1, 1, "unknown name \"ИП 2x\"; did you mean \"ИП 2\"?"}}},
        {"1\n  foo  bar ; x\n2\n", {{2, 3, "unknown name \"foo bar\""}}},
        {"БП 256\n", {{1, 4, "target 256 is past 255"}}},
        {"F L0\n→ 300\n", {{2, 3, "target 300 is past 255"}}},
        {"БП\n→ 12 13\n", {{2, 3, "a target is one decimal address, 0 to 255"}}},
        {"П→x 16\n", {{1, 5, "no register \"16\": registers are 0 to 9 and a to f"}}},
        {"К БП g\n", {{1, 6, "no register \"g\": registers are 0 to 9 and a to f"}}},
        {"000 1\n001 2\n001 3\n", {{3, 1, "address 001 goes back: the next step is 002"}}},
        {"000 2\n002 ×\n", {{2, 1, "address 002 skips step 001: write it, or \"; 001..001: 00\""}}},
        {"5: 2\n", {{1, 1, "address 005 skips steps 000..004: write them, or \"; 000..004: 00\""}}},
        {"", {{1, 1, "the listing has no steps"}}},
        {"; nothing\n\n", {{2, 1, "the listing has no steps"}}},
        {"F x≥0 20\n→ 021\n", {{2, 1, "target given twice: 020 after the name, 021 here"}}},
        {"БП\n0C\n", {{2, 1, "a target alone is a decimal address: write 0x0C for the code 0C"}}},
        {"300: 1\n", {{1, 1, "address 300 is past 255"}}},
        {"000\n", {{1, 1, "no instruction after the address"}}},
        {"1C F cos\n", {{1, 1, "code 1C is F sin, not F cos"}}},
        {"0D → 12\n", {{1, 1, "code 0D is not target 012 (0C)"}}},
        {"F sin 5\n", {{1, 7, "F sin takes no target"}}},
        {"БП\nF sin\n",
         {{1, 1, "БП needs a target: write it after the name, or \"→ NNN\" on the next line"}}},
        {"1\nF x=0",
         {{2, 1, "F x=0 needs a target: write it after the name, or \"→ NNN\" on the next line"}}},
        {"; 000..254: 00\n255 БП 3\n", {{2, 8, "no step is left for the target after step 255"}}},
        {"; 000..254: 00\n255 1\n2\n3\n", {{3, 1, "the listing is longer than 256 steps"}}},
        {"1\n\xFF\xFE\n", {{2, 1, "not UTF-8 text"}}},
        // Several bad lines: each one is told, in order.
        {"sinus\n1\nБП 999\nП→x z\n001 2\n",
         {{1, 1, "unknown name \"sinus\"; did you mean \"F sin\" or \"F sin-1\"?"},
          {3, 4, "target 999 is past 255"},
          {4, 5, "no register \"z\": registers are 0 to 9 and a to f"},
          {5, 1, "address 001 goes back: the next step is 005"}}},
    };
    for (const Case& c : cases) {
        const ListingRead r = read_listing(c.listing);
        // The sizes must match before the loop indexes both lists by the same i; a mismatch ends
        // the test at this case.
        ASSERT_EQ(r.problems.size(), c.problems.size()) << c.listing;
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(r.problems[i].line, c.problems[i].line) << c.listing;
            EXPECT_EQ(r.problems[i].column, c.problems[i].column) << c.listing;
            EXPECT_EQ(r.problems[i].message, c.problems[i].message) << c.listing;
        }
    }
}

TEST(ListingRead, TwoHundredFiftySixStepsFitExactly) {
    std::string listing;
    // Each К НОП is one step without a target, so the lines fill 000 to 255 with nothing left
    // over.
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        listing += "К НОП\n";
    EXPECT_TRUE(read_listing(listing).problems.empty());
    // This is the 257th step, one more than the program holds, and it must give a single problem.
    listing += "С/П\n";
    EXPECT_EQ(read_listing(listing).problems.size(), 1u);
}

} // namespace
} // namespace mk52
