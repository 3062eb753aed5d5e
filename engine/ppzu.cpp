#include "engine/ppzu.h"

#include "engine/number_text.h"
#include "platform/file_save.h"
#include "platform/stdout.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace mk52 {

namespace {

enum class Kept {
    Nowhere,  // no store: every transfer fails
    File,     // the image takes every transfer
    ReadOnly, // the image is read; З and С are refused
    Memory,   // transfers work on memory, not kept after the run
};

struct PpzuStore {
    FileHandle handle = FILE_NONE;
    int16_t bank = 0;
    Kept kept = Kept::Nowhere;
    std::string name;    // as opened, to notice when it leads elsewhere
    std::string problem; // for the user; empty while kept == File
    std::vector<uint8_t> memory;
    int unkept = 0;
    bool memory_after_failure = false; // the panel's choice, kept over reopening
    bool failing = false;              // a file failure has been told
};

PpzuStore store;

const char* const WORKS_UNKEPT = "; ППЗУ работает без сохранения";

std::string problem_line(const std::string& reason, const char* consequence) {
    return store.name + ": " + reason + consequence;
}

const char* failure_text(FileError e, bool writing) {
    switch (e) {
    case FileError::NoSpace:
        return "Нет места на диске";
    case FileError::NoPermission:
        return writing ? "Нет права на запись" : "Нет права на чтение";
    default:
        return writing ? "Ошибка записи" : "Ошибка чтения";
    }
}

std::string lower_first(const char* text) {
    // The texts begin with an upper-case Cyrillic letter (two bytes in
    // UTF-8), lower-cased for the middle of a line: Н -> н, О -> о.
    std::string s = text;
    if (s.compare(0, 2, "Н") == 0) s.replace(0, 2, "н");
    if (s.compare(0, 2, "О") == 0) s.replace(0, 2, "о");
    return s;
}

// A transfer the file refused: told once, until one works again.
void tell_failure(FileError e, bool writing) {
    ++store.unkept;
    if (store.failing) return;
    store.failing = true;
    stdout_write(store.name + ": " + failure_text(e, writing) + "\n");
}

// Creates the image when its name is free. False with the reason when it
// could not be made; true also when another process made it meanwhile.
bool create_image(const char* name, std::string& reason) {
    std::vector<uint8_t> image(static_cast<std::size_t>(PPZU_FILE_SIZE), 0);
    std::memcpy(image.data() + PPZU_DATA_SIZE, PPZU_TRAILER, 5);
    const FileError e = file_create_whole(name, image.data(), PPZU_FILE_SIZE);
    if (e == FileError::None || e == FileError::Exists) return true;
    reason = e == FileError::NoPermission ? "нет права создать файл в этом каталоге"
                                          : "файл не создан: " + lower_first(failure_text(e, true));
    return false;
}

bool open_image(const char* name) {
    std::string reason;
    switch (file_kind(name)) {
    case FileKind::Missing:
        if (!create_image(name, reason)) break;
        [[fallthrough]];
    case FileKind::Regular:
    case FileKind::Unknown: {
        FileHandle h = file_open(name, FILE_READ_WRITE);
        Kept kept = Kept::File;
        if (h == FILE_NONE && file_last_error() == FileError::NoPermission) {
            h = file_open(name, FILE_READ_ONLY);
            kept = Kept::ReadOnly;
        }
        if (h == FILE_NONE) {
            const FileError e = file_last_error();
            reason = e == FileError::NoPermission ? "нет права на чтение"
                     : e == FileError::NotFound   ? "файл не найден"
                     : e == FileError::NotRegular ? "это не обычный файл"
                                                  : "ошибка чтения";
            break;
        }
        if (!ppzu_image_is_whole(h, reason)) {
            file_close(h);
            break;
        }
        store.handle = h;
        store.kept = kept;
        if (kept == Kept::ReadOnly)
            store.problem =
                problem_line("нет права на запись", "; ППЗУ читается, запись в него отклоняется");
        return true;
    }
    case FileKind::Directory:
        reason = "это каталог";
        break;
    case FileKind::Other:
        reason = "это не обычный файл";
        break;
    case FileKind::DanglingLink:
        reason = "ссылка ведёт на несуществующий файл";
        break;
    }
    store.problem = problem_line(reason, WORKS_UNKEPT);
    return false;
}

// The open image is the one the name leads to now; after `mv backup
// PPZU.MKL` transfers go to the new file, not to the one renamed away.
void follow_the_name() {
    if (store.handle == FILE_NONE || file_still_named(store.handle, store.name.c_str())) return;
    const std::string name = store.name;
    const bool memory_after_failure = store.memory_after_failure;
    if (ppzu_open(name.c_str())) return;
    if (memory_after_failure) ppzu_use_memory();
    stdout_write(store.problem + "\n");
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

bool ppzu_image_is_whole(FileHandle h, std::string& reason) {
    const int32_t length = file_length(h);
    char trailer[5];
    if (length >= 0 && length < PPZU_FILE_SIZE) {
        reason = "файл короче 20005 байт";
    } else if (length > PPZU_FILE_SIZE) {
        reason = "файл длиннее 20005 байт";
    } else if (length < 0 || file_read_at(h, PPZU_DATA_SIZE, trailer, 5) != 5) {
        reason = "ошибка чтения";
    } else if (std::memcmp(trailer, PPZU_TRAILER, 5) != 0) {
        reason = "в конце файла нет метки MK52L";
    } else {
        return true;
    }
    return false;
}

bool ppzu_open(const char* name) {
    ppzu_close();
    store.name = name != nullptr ? name : "";
    store.problem.clear();
    store.failing = false;
    return open_image(store.name.c_str());
}

void ppzu_use_memory() {
    ppzu_close();
    store.kept = Kept::Memory;
    store.memory_after_failure = true;
    store.memory.assign(static_cast<std::size_t>(PPZU_DATA_SIZE), 0);
}

const std::string& ppzu_problem() {
    return store.problem;
}

int ppzu_take_unkept() {
    const int n = store.unkept;
    store.unkept = 0;
    return n;
}

void ppzu_close() {
    if (store.handle != FILE_NONE) file_close(store.handle);
    store.handle = FILE_NONE;
    store.kept = Kept::Nowhere;
    store.memory.clear();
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

namespace {

// Moves count bytes at the file offset: into the image (to_file) or out of
// it. False when the store does not take the transfer.
bool transfer(int32_t offset, uint8_t* bytes, int32_t count, bool to_file) {
    follow_the_name();
    switch (store.kept) {
    case Kept::Nowhere:
        return false;
    case Kept::Memory:
        ++store.unkept;
        if (to_file)
            std::memcpy(store.memory.data() + offset, bytes, static_cast<std::size_t>(count));
        else
            std::memcpy(bytes, store.memory.data() + offset, static_cast<std::size_t>(count));
        return true;
    case Kept::ReadOnly:
        if (to_file) {
            ++store.unkept;
            return false;
        }
        break;
    case Kept::File:
        break;
    }
    const int32_t moved = to_file ? file_write_at(store.handle, offset, bytes, count)
                                  : file_read_at(store.handle, offset, bytes, count);
    if (moved != count) {
        tell_failure(moved < 0 ? file_last_error() : FileError::Failed, to_file);
        return false;
    }
    store.failing = false;
    return true;
}

} // namespace

// A transfer whose range does not fit touches neither file nor memory; one
// that the file refuses (no room, an I/O error) is an error of the step.

bool ppzu_read(CalcState& s) {
    Range r = decode(s);
    // No count limit of its own: p + n <= 255 already bounds it.
    if (store.kept == Kept::Nowhere || !bank_range_ok(r) || !cells_ok(r)) return false;
    if (r.count == 0) return true;
    // Into a copy first, so a failed read leaves the program memory alone.
    uint8_t bytes[255];
    if (!transfer(file_offset(r), bytes, r.count, false)) return false;
    std::memcpy(first_cell(s, r), bytes, static_cast<std::size_t>(r.count));
    return true;
}

bool ppzu_write(CalcState& s) {
    Range r = decode(s);
    if (store.kept == Kept::Nowhere || !bank_range_ok(r) || !cells_ok(r)) return false;
    if (r.count == 0) return true;
    return transfer(file_offset(r), first_cell(s, r), r.count, true);
}

bool ppzu_erase(CalcState& s) {
    Range r = decode(s);
    // Program memory takes no part, but a negative R15 still refuses.
    if (store.kept == Kept::Nowhere || !bank_range_ok(r) || cell_negative(r)) return false;
    if (r.count == 0) return true;
    uint8_t fill[255];
    std::memset(fill, PPZU_ERASE_BYTE, sizeof fill);
    return transfer(file_offset(r), fill, r.count, true);
}

} // namespace mk52
