#include "panel/file_dialog.h"

#include "forms/form.h"
#include "forms/form_run.h"
#include "input/keyboard.h"
#include "platform/cp866_text.h"
#include "window/output.h"

#include <cstring>

namespace mk52 {

namespace {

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

// The failures.
constexpr const char* NO_NAME = "Не указано имя файла"_cp866;
constexpr const char* PPZU_IMAGE = "Это файл ППЗУ"_cp866;
constexpr const char* NO_DIRECTORY = "Нет такого каталога"_cp866;
constexpr const char* NOT_FOUND = "Файл не найден"_cp866;
constexpr const char* NOT_PROGRAM = "Это не файл программы"_cp866;
constexpr const char* TOO_LONG = "Файл слишком длинный"_cp866;
constexpr const char* NO_WRITE_RIGHT = "Нет права на запись"_cp866;
constexpr const char* NO_READ_RIGHT = "Нет права на чтение"_cp866;
constexpr const char* NOT_REGULAR = "Это не обычный файл"_cp866;
constexpr const char* NO_SPACE = "Нет места на диске"_cp866;
constexpr const char* BAD_NAME = "Недопустимое имя файла"_cp866;
constexpr const char* WRITE_FAILED = "Ошибка записи"_cp866;
constexpr const char* READ_FAILED = "Ошибка чтения"_cp866;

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

const char* const FILE_NAME_LABEL = "Имя файла"_cp866;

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
    win_print(1, 1, FILE_NAME_LABEL);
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
