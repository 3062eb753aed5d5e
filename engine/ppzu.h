// The calculator's non-volatile memory, kept in the image file "PPZU.MKL":
// two banks of 10000 program bytes and the trailer "MK52L". Transfers go
// straight to the file, so the image is current after every ↑↓.
#pragma once

#include "engine/calc_state.h"
#include "platform/files.h"

#include <cstdint>

namespace mk52 {

constexpr const char* PPZU_FILE_NAME = "PPZU.MKL";
constexpr int32_t PPZU_BANK_SIZE = 10000;
constexpr int32_t PPZU_DATA_SIZE = 20000;
constexpr int32_t PPZU_FILE_SIZE = 20005;
constexpr uint8_t PPZU_ERASE_BYTE = 0x92;
constexpr char PPZU_TRAILER[] = "MK52L"; // written without its zero

// Opens (or, when missing, creates) the image and checks its trailer. On any
// failure no file stays open, the store is unusable and an existing file is
// left as it was.
bool ppzu_open(const char* name);

// Closes the image; the store is unusable afterwards.
void ppzu_close();

// Start-up state for the store and the tests: closes any open image, bank 1.
void ppzu_reset();

// The open image, or FILE_NONE.
FileHandle ppzu_handle();

// The bank switch: 0 bank 1, 2 bank 2 (any other value acts as bank 1).
int16_t ppzu_bank();
void ppzu_set_bank(int16_t bank);

// The three transfers at ppzu_addr (1AAAANNN: AAAA the address in the bank,
// NNN the count) and program cell trunc(R15). False, with nothing touched,
// when the store is unusable or the range does not fit.
bool ppzu_read(CalcState& s);  // СЧ: file -> program memory
bool ppzu_write(CalcState& s); // З: program memory -> file
bool ppzu_erase(CalcState& s); // С: file range <- 0x92

} // namespace mk52
