// Program files (F3 save, F4 load) and the dialog that asks for their name.
#include "panel/program_files.h"

#include "engine/ppzu.h"
#include "engine/program_file.h"
#include "platform/cp866_text.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstdio>
#include <string>

namespace mk52 {

namespace {

constexpr const char* MKC_EXTENSION = ".MKC";

// The name as typed, without the blanks the field pads it with: a name with
// trailing blanks must reach the same file as without them.
std::string trimmed(const char* name) {
    std::string s = name != nullptr ? name : "";
    const std::size_t end = s.find_last_not_of(' ');
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The host's file name: typed CP866 letters (Cyrillic included) become the
// UTF-8 names the file system shows.
std::string host_name(const std::string& typed) {
    return cp866_to_utf8(typed);
}

// Where the extension of the file's own name begins, or npos.
std::size_t extension_dot(const std::string& typed) {
    const std::size_t slash = typed.rfind('/');
    return typed.find('.', slash == std::string::npos ? 0 : slash + 1);
}

ProgramFileError program_file_error(FileError e) {
    switch (e) {
    case FileError::None:
        return ProgramFileError::None;
    case FileError::NotFound:
        return ProgramFileError::NotFound;
    case FileError::NoPermission:
        return ProgramFileError::NoPermission;
    case FileError::NotRegular:
        return ProgramFileError::NotRegular;
    case FileError::NoSpace:
        return ProgramFileError::NoSpace;
    case FileError::BadName:
        return ProgramFileError::BadName;
    case FileError::TooLong:
        return ProgramFileError::TooLong;
    case FileError::Exists:
    case FileError::Ambiguous:
    case FileError::Failed:
        break;
    }
    return ProgramFileError::Failed;
}

int16_t fail(ProgramFileError* why, ProgramFileError e) {
    if (why != nullptr) *why = e;
    return 0;
}

// Opens the dialog, asks for the name and hands it to act; a failure is told
// in the dialog before it closes. act's result, or 0 after Esc.
template <typename Act> int16_t file_command(const char* title, bool saving, const Act& act) {
    const WindowHandle h = file_dialog_open(title);
    if (h < 0) return 0;
    char name[FILE_NAME_BUFFER];
    int16_t result = 0;
    if (file_dialog_ask(name) == 1) {
        ProgramFileError why = ProgramFileError::None;
        result = act(name, &why);
        if (result == 0)
            file_dialog_fail(h, why, saving, saving ? save_file_name(name) : load_file_name(name));
    }
    win_close(h); // the face shows again as before
    return result;
}

} // namespace

const char* const SAVE_PROGRAM_TITLE = "Запись программы в файл"_cp866;
const char* const LOAD_PROGRAM_TITLE = "Считывание программы из файла"_cp866;

std::string save_file_name(const char* name) {
    std::string typed = trimmed(name);
    if (!typed.empty() && extension_dot(typed) == std::string::npos) typed += MKC_EXTENSION;
    return typed;
}

std::string load_file_name(const char* name) {
    std::string typed = trimmed(name);
    const std::size_t dot = extension_dot(typed);
    if (dot != std::string::npos) typed.erase(dot);
    return typed + MKC_EXTENSION; // a load always reads a .MKC file
}

namespace {

// A name whose own part is empty ("SUB/") would save a hidden ".MKC".
bool own_part_empty(const std::string& typed) {
    return !typed.empty() && typed.back() == '/';
}

} // namespace

int16_t write_program_file(const char* name, const CalcState& s, ProgramFileError* why) {
    if (own_part_empty(trimmed(name))) return fail(why, ProgramFileError::BadName);
    const std::string typed = save_file_name(name);
    if (typed.empty()) return fail(why, ProgramFileError::NoName);
    std::string target = host_name(typed);
    // Directories typed in another letter case (the field upper-cases them)
    // are the ones there; the file keeps the name typed.
    char found[1024];
    if (file_find_directories_ignoring_case(target.c_str(), found, sizeof found) == FileError::None)
        target = found;
    // The ППЗУ image stays open as the calculator's store for the whole run:
    // a program saved over it would destroy its contents, and the store
    // would go on writing into the replaced file.
    if (file_same(target.c_str(), PPZU_FILE_NAME)) return fail(why, ProgramFileError::PpzuImage);

    FileError e = FileError::None;
    switch (mkc_write(target.c_str(), s.program, e)) {
    case MkcError::None:
        return 1;
    case MkcError::PpzuImage:
        return fail(why, ProgramFileError::PpzuImage);
    case MkcError::NotProgram:
    case MkcError::TooLong:
    case MkcError::File:
        break;
    }
    return fail(why, program_file_error(e));
}

int16_t read_program_file(const char* name, CalcState& s, ProgramFileError* why) {
    return read_program_path(host_name(load_file_name(name)).c_str(), s, why);
}

int16_t read_program_path(const char* path, CalcState& s, ProgramFileError* why) {
    if (own_part_empty(trimmed(path))) return fail(why, ProgramFileError::BadName);
    const std::string wanted = load_file_name(path);
    FileError e = FileError::None;
    MkcError result = mkc_read(wanted.c_str(), s.program, e);
    if (result == MkcError::File && e == FileError::NotFound) {
        // A program file made elsewhere may carry another letter case.
        char found[1024];
        if (file_find_ignoring_case(wanted.c_str(), found, sizeof found) != FileError::None)
            return fail(why, ProgramFileError::NotFound);
        result = mkc_read(found, s.program, e);
    }
    switch (result) {
    case MkcError::None:
        break;
    case MkcError::NotProgram:
        return fail(why, ProgramFileError::NotProgram);
    case MkcError::TooLong:
        return fail(why, ProgramFileError::TooLong);
    case MkcError::PpzuImage:
    case MkcError::File:
        return fail(why, program_file_error(e));
    }
    s.pc = 0;
    s.entry_pos = ENTRY_DONE;
    return 1;
}

int16_t save_program(const CalcState& s) {
    return file_command(SAVE_PROGRAM_TITLE, true, [&s](const char* name, ProgramFileError* why) {
        return write_program_file(name, s, why);
    });
}

int16_t load_program(CalcState& s) {
    return file_command(LOAD_PROGRAM_TITLE, false, [&s](const char* name, ProgramFileError* why) {
        return read_program_file(name, s, why);
    });
}

} // namespace mk52
