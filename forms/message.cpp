// The message line and the bell.
#include "forms/message.h"

#include "forms/form.h"
#include "forms/internal.h"
#include "platform/dos.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstring>

namespace mk52 {

int16_t message_show(const char* text, int16_t attr) {
    FormsState& st = forms_own_state();
    const WindowHandle h = st.message_window;
    const int16_t length = text != nullptr ? static_cast<int16_t>(std::strlen(text)) : 0;
    // Slot 0 (the default) is a window record that is never shown: messages
    // there go into its buffer only. Any other handle must be open.
    const Window* w = win_record(h);
    const bool usable = w != nullptr && w->buffer != nullptr && (h == 0 || win_is_open(h));
    if (usable) {
        if (text != nullptr) {
            win_print_in_attr(h, st.message_row, st.message_col, text,
                              attr == -1 ? w->text_attr : attr);
        } else {
            win_set_cursor(h, st.message_row, st.message_col);
        }
        for (int16_t n = length; n < st.message_length; ++n) {
            win_putc_in(h, w->fill_char, w->fill_attr);
        }
    }
    st.message_length = length;
    return length;
}

void message_set_place(WindowHandle window, int16_t row, int16_t column) {
    FormsState& st = forms_own_state();
    st.message_window = window;
    st.message_row = row;
    st.message_col = column;
}

void beep_set_enabled(int16_t enabled) {
    forms_own_state().beep_enabled = enabled;
}

void beep() {
    if (forms_state().beep_enabled) {
        dos_write_char(7);
    }
}

} // namespace mk52
