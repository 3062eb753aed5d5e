// The ППЗУ store on an arbitrary image file under an arbitrary name, then a
// sequence of erase, write and read transfers with arbitrary address
// registers, banks and program cells. A model of the image and of program
// memory says what each call must give; the file is compared with it after
// every call, so a transfer that reaches outside its range, into the other
// bank or over the trailer is caught at once.
#include "engine/calc_state.h"
#include "engine/number_text.h"
#include "engine/ppzu.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mk52 {
namespace {

// Names stay inside the scratch directory: no '/', no NUL.
std::string take_name(FuzzInput& in) {
    uint8_t len = take_u8(in);
    if (len >= 200) return PPZU_FILE_NAME;
    std::string name;
    for (int i = 0; i < len % 40; ++i) {
        char c = static_cast<char>(take_u8(in));
        if (c != '/' && c != '\0') name += c;
    }
    return name.empty() ? std::string(PPZU_FILE_NAME) : name;
}

std::vector<uint8_t> take_image(FuzzInput& in) {
    std::vector<uint8_t> img;
    uint8_t kind = take_u8(in);
    if (kind % 4 == 0) { // raw bytes, usually far too short
        size_t n = take_u16(in) % 512;
        img.resize(n);
        img.resize(take_bytes(in, img.data(), n));
        return img;
    }
    int32_t size = PPZU_FILE_SIZE;
    switch ((kind >> 2) % 4) {
    case 1:
        size -= 1 + take_u8(in);
        break;
    case 2:
        size += take_u8(in);
        break;
    case 3:
        size = take_u16(in) % 25000;
        break;
    default:
        break;
    }
    img.resize(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i)
        img[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 31 + (i >> 8));
    for (int i = 0; i < 5 && PPZU_DATA_SIZE + i < size; ++i)
        img[static_cast<size_t>(PPZU_DATA_SIZE) + static_cast<size_t>(i)] =
            static_cast<uint8_t>(PPZU_TRAILER[i]);
    for (int k = take_u8(in) % 4; k > 0 && size > 0; --k) {
        uint8_t where = take_u8(in);
        int32_t off = where < 128 ? PPZU_DATA_SIZE - 2 + where % 9 : take_u16(in);
        if (off < size) img[static_cast<size_t>(off)] = take_u8(in);
    }
    return img;
}

// Characters from..to (counted from 1) of the address text, cut after the
// eighth, read as the C library's atoi reads.
int address_field(const char* text, int len, int from, int to) {
    if (len > 8) len = 8;
    char part[8] = {};
    int k = 0;
    for (int i = from - 1; i < to && i < len; ++i)
        part[k++] = text[i];
    return std::atoi(part); // NOLINT(cert-err34-c): the reading the engine must equal
}

// An address register value; for an eight-digit integer also the address
// and count it was made of (known is false for any other value).
struct Address {
    double value;
    bool known;
    int a, n;
};

Address take_address(FuzzInput& in) {
    uint8_t kind = take_u8(in);
    if (kind < 160) { // an eight-digit address with any first digit
        const int first = 1 + kind % 9;
        const int a = take_u16(in) % 10000;
        uint8_t nk = take_u8(in);
        const int n = nk < 200 ? nk : take_u16(in) % 1000;
        return Address{first * 1e7 + a * 1000.0 + n, true, a, n};
    }
    return Address{take_double(in), false, 0, 0};
}

double take_cell(FuzzInput& in) {
    uint8_t kind = take_u8(in);
    if (kind < 200) return static_cast<double>(take_u16(in) % 300) - 4.0 + (kind & 1 ? 0.75 : 0.0);
    return take_double(in);
}

} // namespace
} // namespace mk52

using namespace mk52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_scratch_dir();
    FuzzInput in = fuzz_input(data, size);
    ppzu_reset();

    const std::string name = take_name(in);
    const std::string path = dir + "/" + name;
    struct stat st;
    const bool is_dir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode); // "." and ".."
    const bool exists = (take_u8(in) & 1) != 0 && !is_dir;
    std::vector<uint8_t> image;
    if (exists) {
        image = take_image(in);
        fuzz_write_file(path, image);
    }

    bool expect_open;
    if (is_dir) {
        expect_open = false;
    } else if (!exists) {
        expect_open = true;
        image.assign(PPZU_DATA_SIZE, 0);
        image.insert(image.end(), PPZU_TRAILER, PPZU_TRAILER + 5);
    } else {
        expect_open = image.size() == static_cast<size_t>(PPZU_FILE_SIZE) &&
                      std::memcmp(image.data() + PPZU_DATA_SIZE, PPZU_TRAILER, 5) == 0;
    }

    const bool opened = ppzu_open(path.c_str());
    FUZZ_CHECK(opened == expect_open);
    FUZZ_CHECK((ppzu_handle() != FILE_NONE) == opened);
    FUZZ_CHECK(ppzu_problem().empty() == opened); // a refusal is always told
    std::vector<uint8_t> now;
    if (!is_dir) {
        now = fuzz_read_file(path);
        FUZZ_CHECK(now == image); // a refused file is left as it was
    }

    CalcState s;
    calc_clear(s);
    const uint8_t seed = take_u8(in);
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        s.program[i] = static_cast<uint8_t>(i * 13 + seed);

    for (int op = 0; op < 24 && fuzz_left(in) > 0; ++op) {
        const uint8_t kind = take_u8(in);
        static const int16_t banks[] = {0, 2, 1, -2};
        ppzu_set_bank(banks[(kind >> 2) & 3]);
        const Address addr = take_address(in);
        s.ppzu_addr = addr.value;
        s.regs[15] = take_cell(in);

        char text[NUMBER_TEXT_SIZE];
        int len = format_digit_text(s.ppzu_addr, text);
        const int a = address_field(text, len, 2, 5);
        const int n = address_field(text, len, 6, 8);
        // An eight-digit integer reads back as the digits it was made of.
        if (addr.known) FUZZ_CHECK(a == addr.a && n == addr.n);
        const double p = std::trunc(s.regs[15]);
        const bool p_ok = p >= 0.0; // NaN is not
        const bool bank_ok = a >= 0 && n >= 0 && a + n <= PPZU_BANK_SIZE;
        const int mode = kind % 3;
        bool expect = opened && bank_ok && p_ok;
        if (mode != 2) expect = expect && n <= 255;               // erase and write
        if (mode != 0) expect = expect && p_ok && p + n <= 255.0; // read and write
        const int32_t off = a + (ppzu_bank() == 2 ? PPZU_BANK_SIZE : 0);

        uint8_t program_before[PROGRAM_SIZE];
        std::memcpy(program_before, s.program, PROGRAM_SIZE);
        bool ok;
        if (mode == 0)
            ok = ppzu_erase(s);
        else if (mode == 1)
            ok = ppzu_write(s);
        else
            ok = ppzu_read(s);
        FUZZ_CHECK(ok == expect);

        if (ok && n > 0) {
            // Erase takes no program cell, and its R15 may be any size.
            const int cell = mode == 0 ? 0 : static_cast<int>(p);
            if (mode == 0) {
                std::memset(image.data() + off, PPZU_ERASE_BYTE, static_cast<size_t>(n));
            } else if (mode == 1) {
                std::memcpy(image.data() + off, s.program + cell, static_cast<size_t>(n));
            } else {
                std::memcpy(program_before + cell, image.data() + off, static_cast<size_t>(n));
            }
        }
        FUZZ_CHECK(std::memcmp(program_before, s.program, PROGRAM_SIZE) == 0);
        if (!is_dir) {
            now = fuzz_read_file(path);
            FUZZ_CHECK(now == image);
        }
    }
    if (opened && image.size() == static_cast<size_t>(PPZU_FILE_SIZE)) {
        FUZZ_CHECK(now.size() == static_cast<size_t>(PPZU_FILE_SIZE));
        FUZZ_CHECK(std::memcmp(now.data() + PPZU_DATA_SIZE, PPZU_TRAILER, 5) == 0);
    }

    ppzu_reset();
    if (!is_dir) unlink(path.c_str());
    return 0;
}
