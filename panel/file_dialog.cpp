#include "panel/file_dialog.h"

#include "forms/form.h"
#include "forms/form_run.h"
#include "input/keyboard.h"
#include "window/output.h"

#include <cstring>

namespace mk52 {

namespace {

constexpr const char* NAME_LABEL = "\x88\xAC\xEF\x20\xE4\xA0\xA9\xAB\xA0"; // Имя файла
constexpr const char* NAME_PICTURE = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

// Framed with double horizontal and single vertical lines, visible, with the
// text cursor, fixed, exploding.
constexpr int16_t DIALOG_FLAGS =
    WF_EFFECT_EXPLODE | WF_FIXED | WF_FRAME_MIXED | WF_CURSOR | WF_VISIBLE | WF_FRAMED;

// The failure line: below the name, in the title's colours so that it is
// not taken for part of the prompt; cut to the text area (58 cells from
// column 0), so that it never runs on into the next row.
constexpr int16_t FAILURE_ROW = 3;
constexpr int16_t FAILURE_COLUMN = 1;
constexpr std::size_t FAILURE_WIDTH = 57;
constexpr int16_t FAILURE_ATTR = 0x4F;

// CP866 texts of the failures.
constexpr const char* NO_NAME = "\x8D\xA5 \xE3\xAA\xA0\xA7\xA0\xAD\xAE \xA8\xAC\xEF "
                                "\xE4\xA0\xA9\xAB\xA0"; // Не указано имя файла
constexpr const char* PPZU_IMAGE =
    "\x9D\xE2\xAE \xE4\xA0\xA9\xAB \x8F\x8F\x87\x93"; // Это файл ППЗУ
constexpr const char* NO_DIRECTORY = "\x8D\xA5\xE2 \xE2\xA0\xAA\xAE\xA3\xAE "
                                     "\xAA\xA0\xE2\xA0\xAB\xAE\xA3\xA0"; // Нет такого каталога
constexpr const char* NOT_FOUND =
    "\x94\xA0\xA9\xAB \xAD\xA5 \xAD\xA0\xA9\xA4\xA5\xAD"; // Файл не найден
constexpr const char* NOT_PROGRAM = "\x9D\xE2\xAE \xAD\xA5 \xE4\xA0\xA9\xAB "
                                    "\xAF\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xEB"; // Это не файл программы
constexpr const char* TOO_LONG = "\x94\xA0\xA9\xAB \xE1\xAB\xA8\xE8\xAA\xAE\xAC "
                                 "\xA4\xAB\xA8\xAD\xAD\xEB\xA9"; // Файл слишком длинный
constexpr const char* NO_WRITE_RIGHT = "\x8D\xA5\xE2 \xAF\xE0\xA0\xA2\xA0 \xAD\xA0 "
                                       "\xA7\xA0\xAF\xA8\xE1\xEC"; // Нет права на запись
constexpr const char* NO_READ_RIGHT = "\x8D\xA5\xE2 \xAF\xE0\xA0\xA2\xA0 \xAD\xA0 "
                                      "\xE7\xE2\xA5\xAD\xA8\xA5"; // Нет права на чтение
constexpr const char* NOT_REGULAR = "\x9D\xE2\xAE \xAD\xA5 \xAE\xA1\xEB\xE7\xAD\xEB\xA9 "
                                    "\xE4\xA0\xA9\xAB"; // Это не обычный файл
constexpr const char* NO_SPACE = "\x8D\xA5\xE2 \xAC\xA5\xE1\xE2\xA0 \xAD\xA0 "
                                 "\xA4\xA8\xE1\xAA\xA5"; // Нет места на диске
constexpr const char* BAD_NAME = "\x8D\xA5\xA4\xAE\xAF\xE3\xE1\xE2\xA8\xAC\xAE\xA5 \xA8\xAC\xEF "
                                 "\xE4\xA0\xA9\xAB\xA0"; // Недопустимое имя файла
constexpr const char* WRITE_FAILED =
    "\x8E\xE8\xA8\xA1\xAA\xA0 \xA7\xA0\xAF\xA8\xE1\xA8"; // Ошибка записи
constexpr const char* READ_FAILED =
    "\x8E\xE8\xA8\xA1\xAA\xA0 \xE7\xE2\xA5\xAD\xA8\xEF"; // Ошибка чтения

const char* what_failed(ProgramFileError why, bool saving) {
    switch (why) {
    case ProgramFileError::None:
        return "";
    case ProgramFileError::NoName:
        return NO_NAME;
    case ProgramFileError::PpzuImage:
        return PPZU_IMAGE;
    case ProgramFileError::NotFound:
        return saving ? NO_DIRECTORY : NOT_FOUND;
    case ProgramFileError::NotProgram:
        return NOT_PROGRAM;
    case ProgramFileError::TooLong:
        return TOO_LONG;
    case ProgramFileError::NoPermission:
        return saving ? NO_WRITE_RIGHT : NO_READ_RIGHT;
    case ProgramFileError::NotRegular:
        return NOT_REGULAR;
    case ProgramFileError::NoSpace:
        return NO_SPACE;
    case ProgramFileError::BadName:
        return BAD_NAME;
    case ProgramFileError::Failed:
        break;
    }
    return saving ? WRITE_FAILED : READ_FAILED;
}

} // namespace

WindowHandle file_dialog_open(const char* title) {
    const WindowHandle h = win_open_ex(1, 1, 10, 60, title, DIALOG_FLAGS, 0, 0, 0, ' ');
    if (h < 0) return -1;
    int16_t frame = 0x20, text = 0x20, select = 0x70, title_attr = 0x4F;
    win_attributes(h, &frame, nullptr, &text, &select, nullptr, &title_attr, ATTR_SET);
    win_clear(h, 0x20);
    return h;
}

int16_t file_dialog_ask(char* name) {
    char field[FILE_NAME_FIELD + 1];
    blank_string(field, FILE_NAME_FIELD + 1);
    win_print(1, 1, NAME_LABEL);
    int16_t result = -1;
    if (text_field_add(1, 11, field, NAME_PICTURE) == 0) {
        result = form_run_current();
    } else if (forms_state().current_form != nullptr) {
        form_free_fields(forms_state().current_form); // whatever was half added
    }
    // Esc cancels; a form that could not run gives no name either.
    if (result == KEY_ESC || result == -1) return 0;
    std::memcpy(name, field, FILE_NAME_FIELD + 1);
    return 1;
}

std::string file_failure_text(ProgramFileError why, bool saving, const std::string& file_name) {
    std::string text = what_failed(why, saving);
    if (why != ProgramFileError::NoName) text += ": " + file_name;
    if (text.size() > FAILURE_WIDTH) text.resize(FAILURE_WIDTH);
    return text;
}

void file_dialog_fail(WindowHandle dialog, ProgramFileError why, bool saving,
                      const std::string& file_name) {
    const std::string text = file_failure_text(why, saving, file_name);
    win_print_in_attr(dialog, FAILURE_ROW, FAILURE_COLUMN, text.c_str(), FAILURE_ATTR);
    key_read(); // any key: the dialog then closes as after a save that worked
}

} // namespace mk52
