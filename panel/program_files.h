// Program files: the calculator's program memory kept in ".MKC" files. F3
// saves and F4 loads, asking for the file's name in the file dialog.
#pragma once

#include "engine/calc_state.h"
#include "engine/program_image.h"
#include "panel/file_dialog.h"

#include <cstdint>
#include <string>

namespace mk52 {

// The titles of the save and load dialogs, in the font's bytes.
extern const char* const SAVE_PROGRAM_TITLE;
extern const char* const LOAD_PROGRAM_TITLE;

// F3: asks for a name and writes the program memory of s. 1 on success, 0 on
// cancel or failure; a failure leaves an existing file as it was and is told
// in the dialog, which closes at the next key.
int16_t save_program(const CalcState& s);

// F4: asks for a name and reads that program into s. 1 on success, 0 on
// cancel or failure; a failure leaves s as it was and is told in the dialog,
// which closes at the next key.
int16_t load_program(CalcState& s);

// The file a save of the typed name writes (trailing blanks dropped, ".MKC"
// appended when the name has no '.') and the file a load reads (any
// extension replaced by ".MKC"), as typed: CP866. Only the file's own name
// has an extension: a dot in a directory of a path ("../v1.2/sum") is none.
std::string save_file_name(const char* name);
std::string load_file_name(const char* name);

// Writes the 262-byte program file for the name as typed (see
// save_file_name; an existing file is treated as file_save tells): 1, or 0
// on failure with the reason in *why when why is given.
int16_t write_program_file(const char* name, const CalcState& s, ProgramFileError* why = nullptr);

// Reads the ".MKC" file for the name (see load_file_name): 1 when a program
// was read into s (pc 0, entry_pos ENTRY_DONE, steps beyond the file's
// program kept), else 0 with s unchanged and the reason in *why when why is
// given.
int16_t read_program_file(const char* name, CalcState& s, ProgramFileError* why = nullptr);

// The same load for a name the host gives (UTF-8, as on the command line),
// by the same rules (load_file_name; another letter case is found when the
// exact name is missing).
int16_t read_program_path(const char* path, CalcState& s, ProgramFileError* why = nullptr);

} // namespace mk52
