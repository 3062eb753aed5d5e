// The calculator's non-volatile memory, kept in the image file "PPZU.MKL":
// two banks of 10000 program bytes and the trailer "MK52L". Transfers go
// straight to the file, so the image is current after every ↑↓.
#pragma once

#include "engine/calc_state.h"
#include "platform/files.h"

#include <cstdint>
#include <string>

namespace mk52 {

constexpr const char* PPZU_FILE_NAME = "PPZU.MKL";
constexpr int32_t PPZU_BANK_SIZE = 10000;
constexpr int32_t PPZU_DATA_SIZE = 20000;
constexpr int32_t PPZU_FILE_SIZE = 20005;
constexpr uint8_t PPZU_ERASE_BYTE = 0x92;
constexpr char PPZU_TRAILER[] = "MK52L"; // written without its zero

// Opens the image, or creates it when the name is free: a new image is
// written whole beside its name and then given the name, so it is either
// absent or complete. An image of the wrong size or trailer, or a name that
// leads to no regular file (a directory, a FIFO, a link to nothing), is
// never changed or replaced. A read-only image is opened for reading: СЧ
// works, З and С are refused. True when the image is open (read-only too,
// which ppzu_problem() then tells); otherwise ppzu_problem() says why and no
// file stays open.
bool ppzu_open(const char* name);

// After a failed ppzu_open: the store works on memory (all zero) without
// being kept, as the user is told by ppzu_problem().
void ppzu_use_memory();

// Why the store is not kept in a file that takes every transfer, as one line
// for the user ("PPZU.MKL: файл короче 20005 байт; ППЗУ работает без
// сохранения"); empty when it is.
const std::string& ppzu_problem();

// How many transfers since the last call did not reach the file (a store in
// memory, a refused write on a read-only image, a failed read or write),
// so that the panel can sound them as refused.
int ppzu_take_unkept();

// Closes the image; the store is unusable afterwards.
void ppzu_close();

// Start-up state for the store and the tests: closes any open image, bank 1.
void ppzu_reset();

// The open image, or FILE_NONE.
FileHandle ppzu_handle();

// Whether the open file h is a whole image (its size and trailer); false with
// the reason («файл короче 20005 байт», …) when it is not.
bool ppzu_image_is_whole(FileHandle h, std::string& reason);

// The bank switch: 0 bank 1, 2 bank 2 (any other value acts as bank 1).
int16_t ppzu_bank();
void ppzu_set_bank(int16_t bank);

// The three transfers at ppzu_addr (1AAAANNN: AAAA the address in the bank,
// NNN the count) and program cell trunc(R15). False, with nothing touched,
// when the store is unusable or the range does not fit; false too when the
// file refuses the transfer (the reason is written to standard output once,
// until a transfer works again). Before each transfer the open image is
// checked against its name: when the name now leads to another file, that
// one is opened and checked as at start.
bool ppzu_read(CalcState& s);  // СЧ: file -> program memory
bool ppzu_write(CalcState& s); // З: program memory -> file
bool ppzu_erase(CalcState& s); // С: file range <- 0x92

} // namespace mk52
