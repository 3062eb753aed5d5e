// The ППЗУ image file and the ↑↓ transfers, in a temporary directory.
#include "engine/ppzu.h"
#include "engine_test_support.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace mk52 {
namespace {

namespace fs = std::filesystem;
using test::fresh;
using test::key;

constexpr double NAN_V = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty vector, the same as an empty file, so no error shows
// here.
Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes when the function returns, so whoever opens the file next sees all the bytes;
// trunc drops whatever a longer earlier file held.
void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A valid image whose data bytes count up, so every offset is recognisable.
Bytes pattern_image() {
    // Adding i / 256 keeps one 256-byte page from repeating the next: i * 7 alone gives 0 at both
    // 0 and 256, while with it byte 256 is 1793 mod 256 = 1. A transfer that lands a whole page
    // off is then noticed.
    Bytes b(PPZU_FILE_SIZE);
    for (int32_t i = 0; i < PPZU_DATA_SIZE; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + i / 256);
    for (int i = 0; i < 5; ++i)
        b[PPZU_DATA_SIZE + i] = static_cast<uint8_t>(PPZU_TRAILER[i]);
    return b;
}

// The open image and the chosen bank belong to the ppzu_ functions, not to a CalcState, so they
// outlive a test unless ppzu_reset is called. Each test gets a directory of its own and starts
// with no image open; those that need one call open_pattern.
class PpzuTest : public test::EngineTest {
  protected:
    fs::path dir_;
    fs::path image_;
    void SetUp() override {
        EngineTest::SetUp();
        ppzu_reset();
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and dir_ may be
        // taken from it only after the call.
        std::string tmpl = (fs::temp_directory_path() / "mk52-ppzu-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        image_ = dir_ / PPZU_FILE_NAME;
    }
    void TearDown() override {
        // The store is reset before its file is removed from under it.
        ppzu_reset();
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    // A failed ASSERT here leaves only this helper; the calling test runs on with the failure
    // recorded.
    void open_pattern() {
        write_bytes(image_, pattern_image());
        ASSERT_TRUE(ppzu_open(image_.c_str()));
    }
    // ↑↓ keyed with the switch at mode.
    StepResult transfer(CalcState& s, int16_t mode, double r15, double addr) {
        s.ppzu_mode = mode;
        s.regs[15] = r15;
        s.ppzu_addr = addr;
        return key(s, 0x2C);
    }
};

TEST_F(PpzuTest, MissingImageIsCreated) {
    EXPECT_TRUE(ppzu_open(image_.c_str()));
    EXPECT_NE(ppzu_handle(), FILE_NONE);
    // Read while the store is still open, so the new image must already be in the file.
    Bytes b = read_bytes(image_);
    ASSERT_EQ(b.size(), static_cast<size_t>(PPZU_FILE_SIZE));
    for (int32_t i = 0; i < PPZU_DATA_SIZE; ++i)
        ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(std::string(b.begin() + PPZU_DATA_SIZE, b.end()), "MK52L");
}

TEST_F(PpzuTest, RefusedImagesStayUntouchedAndTransfersFail) {
    Bytes wrong_trailer = pattern_image();
    wrong_trailer.back() = 'X';
    Bytes short_image = pattern_image();
    short_image.pop_back();
    // A wrong last trailer byte, one byte too few, a stray short file and an empty one. The empty
    // file counts as present and refused: it isn't filled in as a new image would be.
    const Bytes cases[] = {wrong_trailer, short_image, Bytes(100, 0x55), Bytes()};
    for (const Bytes& content : cases) {
        write_bytes(image_, content);
        EXPECT_FALSE(ppzu_open(image_.c_str())) << content.size();
        EXPECT_EQ(ppzu_handle(), FILE_NONE);
        EXPECT_EQ(read_bytes(image_), content);
        for (int16_t mode : {PPZU_MODE_ERASE, PPZU_MODE_WRITE, PPZU_MODE_READ}) {
            CalcState s = fresh();
            // Address 10000001 asks for one byte at offset 0, which is in range for an open image,
            // so the bad code can only come from the refusal.
            EXPECT_EQ(transfer(s, mode, 0, 10000001), STEP_BAD_CODE) << mode;
        }
        EXPECT_EQ(read_bytes(image_), content);
    }
}

TEST_F(PpzuTest, ImageThatCannotBeOpenedNorCreated) {
    // The parent directory doesn't exist, so creating the image fails as well.
    EXPECT_FALSE(ppzu_open((dir_ / "missing" / PPZU_FILE_NAME).c_str()));
    EXPECT_EQ(ppzu_handle(), FILE_NONE);
    fs::create_directory(image_); // a directory of that name
    EXPECT_FALSE(ppzu_open(image_.c_str()));
    EXPECT_EQ(ppzu_handle(), FILE_NONE);
}

TEST_F(PpzuTest, ReopeningARefusedImageClosesTheStore) {
    open_pattern();
    fs::path other = dir_ / "other.mkl";
    write_bytes(other, Bytes(10, 1));
    // A refused open doesn't fall back on the image that was open before it.
    EXPECT_FALSE(ppzu_open(other.c_str()));
    CalcState s = fresh();
    EXPECT_EQ(transfer(s, PPZU_MODE_READ, 0, 10000001), STEP_BAD_CODE);
}

TEST_F(PpzuTest, ReadFromEitherBank) {
    open_pattern();
    const Bytes image = pattern_image();
    for (int16_t bank : {0, 2}) {
        ppzu_set_bank(bank);
        CalcState s = fresh();
        // Five bytes from cell 10 fill cells 10 to 14; the marks in 9 and 15 show a read that
        // starts early or runs long.
        s.program[9] = s.program[15] = 0xEE;
        EXPECT_EQ(transfer(s, PPZU_MODE_READ, 10, 10000005), STEP_OK);
        int32_t base = bank == 2 ? PPZU_BANK_SIZE : 0;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(s.program[10 + i], image[base + i]) << "bank " << bank;
        EXPECT_EQ(s.program[9], 0xEE);
        EXPECT_EQ(s.program[15], 0xEE);
        EXPECT_EQ(s.pc, 1);
    }
    EXPECT_EQ(read_bytes(image_), image);
}

TEST_F(PpzuTest, WriteAndEraseGoStraightToTheFile) {
    open_pattern();
    CalcState s = fresh();
    s.program[3] = 0xA1, s.program[4] = 0xA2, s.program[5] = 0xA3, s.program[6] = 0xA4;
    // The address is a leading 1, four digits of offset and three of count: 1 0020 004 means four
    // bytes at offset 20. R15 gives the first cell by its integer part, so 3.9 sends cells 3 to 6
    // to bytes 20 to 23.
    EXPECT_EQ(transfer(s, PPZU_MODE_WRITE, 3.9, 10020004), STEP_OK);
    ppzu_set_bank(2);
    EXPECT_EQ(transfer(s, PPZU_MODE_WRITE, 3, 10020004), STEP_OK);
    ppzu_set_bank(0);
    // Offset 0, count 3, in the first bank: bytes 0 to 2 are erased and the second bank keeps its
    // own.
    EXPECT_EQ(transfer(s, PPZU_MODE_ERASE, 250, 10000003), STEP_OK); // R15 plays no part

    Bytes expected = pattern_image();
    for (int i = 0; i < 4; ++i) {
        expected[20 + i] = static_cast<uint8_t>(0xA1 + i);
        expected[PPZU_BANK_SIZE + 20 + i] = static_cast<uint8_t>(0xA1 + i);
    }
    for (int i = 0; i < 3; ++i)
        expected[i] = PPZU_ERASE_BYTE;
    EXPECT_EQ(read_bytes(image_), expected); // before any close
}

struct RangeCase {
    int16_t mode;
    double r15;
    double addr;
    bool ok;
};

TEST_F(PpzuTest, RangeTests) {
    // The cases sit in pairs on either side of a limit. A count may be 255 at most, cell 255 is
    // out of reach for reads and writes, and offset plus count may not pass 10000: 9999 + 1 fits,
    // 9999 + 2 doesn't. Erasing uses no cells, so 200 with 255 passes, yet a negative or NaN R15
    // is still refused.
    const RangeCase cases[] = {
        {PPZU_MODE_READ, 251, 10000004, true},  // up to cell 254
        {PPZU_MODE_READ, 251, 10000005, false}, // would reach cell 255
        {PPZU_MODE_READ, 0, 19999001, true},
        {PPZU_MODE_READ, 0, 19999002, false}, // past the bank's end
        {PPZU_MODE_READ, -1, 10000001, false},
        {PPZU_MODE_READ, -0.5, 10000001, true}, // integer part 0
        {PPZU_MODE_READ, NAN_V, 10000001, false},
        {PPZU_MODE_READ, INF, 10000001, false},
        {PPZU_MODE_READ, 1e300, 10000001, false},
        {PPZU_MODE_READ, 0, 1.23e-100, false}, // the text gives a negative count
        {PPZU_MODE_WRITE, 0, 10000255, true},
        {PPZU_MODE_WRITE, 1, 10000255, false},
        {PPZU_MODE_WRITE, 0, 10000256, false},
        {PPZU_MODE_WRITE, 0, 19999002, false},
        {PPZU_MODE_WRITE, -INF, 10000001, false},
        {PPZU_MODE_ERASE, 200, 10000255, true},
        {PPZU_MODE_ERASE, 0, 10000256, false},
        {PPZU_MODE_ERASE, 0, 19999001, true},
        {PPZU_MODE_ERASE, 0, 19999002, false},
        {PPZU_MODE_ERASE, -1, 10000001, false},
        {PPZU_MODE_ERASE, NAN_V, 10000001, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " R15 " << c.r15 << " addr " << c.addr);
        // Accepted writes and erasures change the file, so each case starts from a newly written
        // image.
        ppzu_reset();
        open_pattern();
        CalcState s = fresh();
        for (int i = 0; i < PROGRAM_SIZE; ++i)
            s.program[i] = 0xEE;
        EXPECT_EQ(transfer(s, c.mode, c.r15, c.addr), c.ok ? STEP_OK : STEP_BAD_CODE);
        EXPECT_EQ(s.pc, c.ok ? 1 : 0);
        // A refusal is total: neither the file nor program memory may hold part of the transfer.
        if (!c.ok) {
            EXPECT_EQ(read_bytes(image_), pattern_image());
            for (int i = 1; i < PROGRAM_SIZE; ++i)
                ASSERT_EQ(s.program[i], 0xEE) << i;
        }
        // Checked for accepted cases too; the furthest read, four bytes from cell 251, ends at
        // 254.
        EXPECT_EQ(s.program[255], 0xEE);
        // A write or erasure at the end of a bank must not make the file grow.
        EXPECT_EQ(read_bytes(image_).size(), static_cast<size_t>(PPZU_FILE_SIZE));
    }
}

TEST_F(PpzuTest, AddressesThatTransferNothing) {
    open_pattern();
    // 10000000 has a count of 0. Such addresses are no error: the step succeeds and moves nothing.
    for (double addr : {5.0, 10000000.0, NAN_V, 0.0}) {
        for (int16_t mode : {PPZU_MODE_ERASE, PPZU_MODE_WRITE, PPZU_MODE_READ}) {
            CalcState s = fresh();
            EXPECT_EQ(transfer(s, mode, 0, addr), STEP_OK) << addr;
            for (int i = 1; i < PROGRAM_SIZE; ++i)
                ASSERT_EQ(s.program[i], 0) << i;
        }
    }
    CalcState s = fresh();
    EXPECT_EQ(transfer(s, 3, 0, 10000005), STEP_OK); // no such switch position
    // One comparison covers all the transfers above, since none of them may touch the image.
    EXPECT_EQ(read_bytes(image_), pattern_image());
}

TEST_F(PpzuTest, FailedTransferStopsARun) {
    // Without an image ↑↓ in a program ends the run on itself.
    CalcState s = fresh();
    test::load(s, {0x01, 0x2B, 0x2C, 0x50});
    // Cell 0 keys 1, cell 1 copies it to the address register, and cell 2 fails. The pc stays on
    // the failing code, so the stop in cell 3 isn't reached.
    EXPECT_EQ(test::run_from(s, 0), STEP_BAD_CODE);
    EXPECT_EQ(s.pc, 2);
    EXPECT_EQ(s.ppzu_addr, 1.0);
}

} // namespace
} // namespace mk52
