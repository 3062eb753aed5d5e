// The dialog of the program-file commands: a framed window over the face
// with the one-field name prompt, and the line that tells why a save or a
// load failed.
#pragma once

#include "window/windows.h"

#include <cstdint>
#include <string>

namespace mk52 {

// Why a program file could not be saved or loaded.
enum class ProgramFileError : uint8_t {
    None,
    NoName,       // nothing typed but blanks
    PpzuImage,    // the name leads to the open ППЗУ image
    NotFound,     // no such file (a save: no such directory)
    NotProgram,   // no program file header
    TooLong,      // more than 256 program steps
    NoPermission, // the user may not write (or read) it
    NotRegular,   // a directory, device, FIFO or socket
    NoSpace,      // the disk is full
    BadName,      // a name the system cannot take
    Failed,       // any other failure of the system
};

// Opens the dialog window with the title: its handle, or -1.
WindowHandle file_dialog_open(const char* title);

// The dialog's field holds 29 characters; callers keep the name in 40 bytes,
// room for an appended ".MKC" and the NUL.
constexpr int FILE_NAME_FIELD = 29;
constexpr int FILE_NAME_BUFFER = 40;

// The label before the field, in the font's bytes.
extern const char* const FILE_NAME_LABEL;

// Asks for the name in the open dialog: 1 with the FILE_NAME_FIELD
// characters of the field (trailing blanks included) in name, 0 after Esc.
// name must hold FILE_NAME_BUFFER bytes.
int16_t file_dialog_ask(char* name);

// Shows in the dialog one line saying what failed, with the file's name as
// the user sees it (CP866), and waits for a key.
void file_dialog_fail(WindowHandle dialog, ProgramFileError why, bool saving,
                      const std::string& file_name);

// The line file_dialog_fail shows (CP866).
std::string file_failure_text(ProgramFileError why, bool saving, const std::string& file_name);

} // namespace mk52
