#include "engine/ppzu.h"

#include "engine/number_text.h"

#include <cmath>
#include <cstring>

namespace mk52 {

namespace {

struct PpzuStore {
    FileHandle handle = FILE_NONE;
    int16_t bank = 0;
};

PpzuStore store;

bool write_new_image(FileHandle h) {
    static const uint8_t zeros[1000] = {};
    for (int32_t done = 0; done < PPZU_DATA_SIZE; done += static_cast<int32_t>(sizeof zeros))
        if (file_write(h, zeros, sizeof zeros) != static_cast<int32_t>(sizeof zeros)) return false;
    return file_write(h, PPZU_TRAILER, 5) == 5;
}

// Reads digits the way atoi does (optional sign, digits up to the first
// other character; nothing readable is 0), from at most len characters.
int read_int(const char* s, int len) {
    int i = 0;
    bool negative = false;
    if (i < len && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int v = 0;
    for (; i < len && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

struct Range {
    int32_t address; // in the bank
    int32_t count;
    double cell; // trunc(R15): the first program cell; may be anything
};

Range decode(const CalcState& s) {
    char text[NUMBER_TEXT_SIZE];
    int len = format_digit_text(s.ppzu_addr, text);
    if (len > 8) len = 8; // only the first eight characters count
    Range r;
    r.address = len > 1 ? read_int(text + 1, len - 1 < 4 ? len - 1 : 4) : 0;
    r.count = len > 5 ? read_int(text + 5, len - 5) : 0;
    r.cell = std::trunc(s.regs[15]);
    return r;
}

bool bank_range_ok(const Range& r) {
    return r.address >= 0 && r.count >= 0 && r.count <= 255 &&
           r.address + r.count <= PPZU_BANK_SIZE;
}

// R15 may hold anything; NaN counts as negative. Compared as doubles so that
// infinities and huge values never reach an integer conversion.
bool cell_negative(const Range& r) {
    return !(r.cell >= 0.0);
}

// Program cells p .. p+n-1 must stay below 255, so cell 255 never moves.
bool cells_ok(const Range& r) {
    return !cell_negative(r) && r.cell + r.count <= 255.0;
}

uint8_t* first_cell(CalcState& s, const Range& r) {
    return s.program + static_cast<int>(r.cell);
}

int32_t file_offset(const Range& r) {
    return r.address + (store.bank == 2 ? PPZU_BANK_SIZE : 0);
}

} // namespace

bool ppzu_open(const char* name) {
    ppzu_close();
    FileHandle h = file_open(name, FILE_READ_WRITE);
    if (h == FILE_NONE) {
        h = file_create(name, true);
        if (h == FILE_NONE) return false;
        write_new_image(h); // a short image fails the trailer test below
    }
    char trailer[5];
    if (!file_seek(h, PPZU_DATA_SIZE) || file_read(h, trailer, 5) != 5 ||
        std::memcmp(trailer, PPZU_TRAILER, 5) != 0) {
        file_close(h);
        return false;
    }
    store.handle = h;
    return true;
}

void ppzu_close() {
    if (store.handle != FILE_NONE) file_close(store.handle);
    store.handle = FILE_NONE;
}

void ppzu_reset() {
    ppzu_close();
    store = PpzuStore{};
}

FileHandle ppzu_handle() {
    return store.handle;
}

int16_t ppzu_bank() {
    return store.bank;
}

void ppzu_set_bank(int16_t bank) {
    store.bank = bank;
}

// Failures of the file operations themselves are not reported: the transfer
// has been checked and counts as done.

bool ppzu_read(CalcState& s) {
    Range r = decode(s);
    // No count limit of its own: p + n <= 255 already bounds it.
    if (store.handle == FILE_NONE || !bank_range_ok(r) || !cells_ok(r)) return false;
    if (r.count == 0) return true;
    if (file_seek(store.handle, file_offset(r))) file_read(store.handle, first_cell(s, r), r.count);
    return true;
}

bool ppzu_write(CalcState& s) {
    Range r = decode(s);
    if (store.handle == FILE_NONE || !bank_range_ok(r) || !cells_ok(r)) return false;
    if (r.count == 0) return true;
    if (file_seek(store.handle, file_offset(r)))
        file_write(store.handle, first_cell(s, r), r.count);
    return true;
}

bool ppzu_erase(CalcState& s) {
    Range r = decode(s);
    // Program memory takes no part, but a negative R15 still refuses.
    if (store.handle == FILE_NONE || !bank_range_ok(r) || cell_negative(r)) return false;
    if (r.count == 0) return true;
    uint8_t fill[255];
    std::memset(fill, PPZU_ERASE_BYTE, sizeof fill);
    if (file_seek(store.handle, file_offset(r))) file_write(store.handle, fill, r.count);
    return true;
}

} // namespace mk52
