// Program files (F3 save, F4 load) and the dialog that asks for their name.
#include "panel/program_files.h"

#include "engine/ppzu.h"
#include "forms/form.h"
#include "forms/form_run.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mk52 {

namespace {

// CP866 texts of the dialog.
constexpr const char* NAME_LABEL = "\x88\xAC\xEF\x20\xE4\xA0\xA9\xAB\xA0"; // Имя файла
constexpr const char* SAVE_TITLE = "\x87\xA0\xAF\xA8\xE1\xEC\x20\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC"
                                   "\xEB\x20\xA2\x20\xE4\xA0\xA9\xAB"; // Запись программы в файл
constexpr const char* LOAD_TITLE = "\x91\xE7\xA8\xE2\xEB\xA2\xA0\xAD\xA8\xA5\x20\xAF\xE0\xAE\xA3"
                                   "\xE0\xA0\xAC\xAC\xEB\x20\xA8\xA7\x20\xE4\xA0\xA9\xAB"
                                   "\xA0"; // Считывание программы из файла
constexpr const char* NAME_PICTURE = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

// Framed with double horizontal and single vertical lines, visible, with the
// text cursor, fixed, exploding.
constexpr int16_t DIALOG_FLAGS = 0x304E;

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

// Where the extension of the file's own name begins, or npos: a dot in a
// directory of the path ("../progs/sum") is no extension.
std::size_t extension_dot(const std::string& typed) {
    const std::size_t slash = typed.rfind('/');
    return typed.find('.', slash == std::string::npos ? 0 : slash + 1);
}

} // namespace

int16_t prompt_file_name(const char* title, char* name) {
    const WindowHandle h = win_open_ex(1, 1, 10, 60, title, DIALOG_FLAGS, 0, 0, 0, ' ');
    if (h < 0) {
        return 0;
    }
    int16_t frame = 0x20, text = 0x20, select = 0x70, title_attr = 0x4F;
    win_attributes(h, &frame, nullptr, &text, &select, nullptr, &title_attr, ATTR_SET);
    win_clear(h, 0x20);

    char field[FILE_NAME_FIELD + 1];
    blank_string(field, FILE_NAME_FIELD + 1);
    win_print(1, 1, NAME_LABEL);
    int16_t result = -1;
    if (text_field_add(1, 11, field, NAME_PICTURE) == 0) {
        result = form_run_current();
    } else if (forms_state().current_form != nullptr) {
        form_free_fields(forms_state().current_form); // whatever was half added
    }
    win_close(h);
    // Esc cancels; a form that could not run gives no name either.
    if (result == 27 || result == -1) {
        return 0;
    }
    std::memcpy(name, field, FILE_NAME_FIELD + 1);
    return 1;
}

int16_t write_program_file(const char* name, const CalcState& s) {
    std::string typed = trimmed(name);
    if (typed.empty()) {
        return 0;
    }
    if (extension_dot(typed) == std::string::npos) {
        typed += MKC_EXTENSION;
    }
    const std::string target = host_name(typed);
    // The ППЗУ image stays open as the calculator's store for the whole run:
    // a program saved over it would destroy its contents, and the store
    // would go on writing into the replaced file.
    if (file_same(target.c_str(), PPZU_FILE_NAME)) {
        return 0;
    }

    // Write beside the old file and replace it only once every byte is
    // written, so a failed save never destroys the previous program.
    std::string temp;
    FileHandle h = FILE_NONE;
    for (int n = 0; n < 100 && h == FILE_NONE; ++n) {
        temp = target + ".tmp" + std::to_string(n);
        h = file_create(temp.c_str(), true);
    }
    if (h == FILE_NONE) {
        return 0;
    }
    const bool written = file_write(h, MKC_HEADER, MKC_HEADER_SIZE) == MKC_HEADER_SIZE &&
                         file_write(h, s.program, PROGRAM_SIZE) == PROGRAM_SIZE;
    file_close(h);
    if (!written || !file_rename(temp.c_str(), target.c_str())) {
        file_remove(temp.c_str());
        return 0;
    }
    return 1;
}

int16_t read_program_file(const char* name, CalcState& s) {
    return read_program_path(host_name(trimmed(name)).c_str(), s);
}

int16_t read_program_path(const char* path, CalcState& s) {
    std::string wanted = path != nullptr ? path : "";
    const std::size_t dot = extension_dot(wanted);
    if (dot != std::string::npos) {
        wanted.erase(dot);
    }
    wanted += MKC_EXTENSION; // a load always reads a .MKC file

    FileHandle h = file_open(wanted.c_str(), FILE_READ_ONLY);
    if (h == FILE_NONE) {
        // A program file made elsewhere may carry another letter case.
        char found[1024];
        if (file_find_ignoring_case(wanted.c_str(), found, sizeof found) != 1) {
            return 0;
        }
        h = file_open(found, FILE_READ_ONLY);
        if (h == FILE_NONE) {
            return 0;
        }
    }
    // The whole file first (one byte more than the largest, to see a longer
    // one), so a refused or short file leaves the program memory untouched.
    uint8_t data[MKC_MAX_FILE + 1];
    const int32_t n = file_read(h, data, sizeof data);
    file_close(h);
    const int length = mkc_program_length(data, n);
    if (length < 0) {
        return 0;
    }
    std::memcpy(s.program, data + MKC_HEADER_SIZE, static_cast<std::size_t>(length));
    s.pc = 0;
    s.entry_pos = ENTRY_DONE;
    return 1;
}

int16_t save_program(const CalcState& s) {
    char name[FILE_NAME_BUFFER];
    if (prompt_file_name(SAVE_TITLE, name) == 0) {
        return 0;
    }
    return write_program_file(name, s);
}

int16_t load_program(CalcState& s) {
    char name[FILE_NAME_BUFFER];
    if (prompt_file_name(LOAD_TITLE, name) == 0) {
        return 0;
    }
    return read_program_file(name, s);
}

} // namespace mk52
