// The text field editor.
#include "forms/text_edit.h"

#include "forms/message.h"
#include "input/keyboard.h"
#include "platform/glyphs.h"
#include "window/output.h"

#include <cstring>

namespace mk52 {

namespace {

// The state of one edit. Positions are indexes into the buffer and the picture, which run in
// parallel; scroll is the index shown in the field's first cell, so position q appears at column +
// q - scroll.
struct TextEdit {
    FormField* f;
    // The first and last editable positions, both -1 when the picture has none.
    int first = -1;
    int last = -1;
    int cursor = 0;
    int scroll = 0;
    int view = 1; // the field's width for scrolling; at least one cell
    // Becomes false once a character is typed at the last position, where the cursor cannot
    // advance. Further typing then beeps until a deletion frees it, and a FIELD_AUTO_EXIT field
    // ends.
    bool last_position_free = true;
    // True until a key other than an ending or unusable one arrives; type_char clears a
    // FIELD_CLEAR_ON_KEY field only while it holds.
    bool first_key = true;
};

void find_editable(TextEdit& e) {
    const char* pic = e.f->picture;
    const char* buf = e.f->buffer;
    e.first = e.last = -1;
    // Stops at the end of the shorter string, so every position from first to last exists in both
    // the picture and the buffer.
    for (int j = 0; pic[j] != '\0' && buf[j] != '\0'; ++j) {
        if (picture_editable(pic[j])) {
            if (e.first < 0) {
                e.first = j;
            }
            e.last = j;
        }
    }
}

// The nearest editable position to the left, stepping over fixed ones, or c itself when there is
// none, so the result can be stored as the cursor unchecked. next_editable mirrors it.
int prev_editable(const TextEdit& e, int c) {
    for (int q = c - 1; q >= e.first; --q) {
        if (picture_editable(e.f->picture[q])) {
            return q;
        }
    }
    return c;
}

int next_editable(const TextEdit& e, int c) {
    for (int q = c + 1; q <= e.last; ++q) {
        if (picture_editable(e.f->picture[q])) {
            return q;
        }
    }
    return c;
}

void place(const TextEdit& e) {
    win_goto(e.f->row, static_cast<int16_t>(e.f->column + e.cursor - e.scroll));
}

void span(const TextEdit& e) {
    field_print_span(e.f, static_cast<int16_t>(e.scroll), e.f->current_attribute);
}

// One character at its cell, when the cell lies inside the shown width.
void echo_at(const TextEdit& e, int q) {
    if (q >= e.scroll && q < e.scroll + e.f->width) {
        win_goto(e.f->row, static_cast<int16_t>(e.f->column + q - e.scroll));
        win_putc(static_cast<uint8_t>(e.f->buffer[q]), e.f->current_attribute);
    }
}

void scroll_to_cursor(TextEdit& e) {
    // Scrolls just far enough to put the cursor in the last cell: with a view of 10 and the cursor
    // at 12, scroll becomes 3. Scrolling back to the left is left to the callers.
    if (e.cursor > e.scroll + e.view - 1) {
        e.scroll = e.cursor - e.view + 1;
        span(e);
    }
}

// Closes the gap at the cursor within its run of equal picture characters.
void delete_at_cursor(TextEdit& e) {
    const char* pic = e.f->picture;
    char* buf = e.f->buffer;
    const char c = pic[e.cursor];
    int p = e.cursor;
    // Only neighbours with the same picture character move, so text beyond a separator stays put.
    // With picture "XXX/XX" and the cursor at 0, "abc/de" becomes "bc /de".
    while (p + 1 <= e.last && pic[p + 1] == c) {
        buf[p] = buf[p + 1];
        ++p;
    }
    if (picture_editable(pic[p])) {
        buf[p] = ' ';
    }
    span(e);
    place(e);
    // The deletion made room, so the last position accepts a character again.
    e.last_position_free = true;
}

bool any_editable_filled(const TextEdit& e) {
    for (int q = e.first; q >= 0 && q <= e.last; ++q) {
        if (picture_editable(e.f->picture[q]) && e.f->buffer[q] != ' ') {
            return true;
        }
    }
    return false;
}

// A letter in upper case, CP866: Latin, and Cyrillic with Ё too. Only Latin
// letters were made upper case before, so F3 "тест" wrote "тест.MKC" while
// "test" wrote "TEST.MKC"; now both alphabets are treated alike.
int16_t upper_case(int16_t key) {
    if (key < 0 || key > 0xFF) return key;
    const char32_t c = glyph_codepoint(static_cast<uint8_t>(key));
    const char32_t upper = letter_upper_case(c);
    // A character without a different upper case is returned as it came, without a trip through
    // the code point conversion.
    return upper == c ? key : static_cast<int16_t>(glyph_byte(upper));
}

void type_char(TextEdit& e, int16_t key) {
    FormField* f = e.f;
    char* buf = f->buffer;
    const char* pic = f->picture;
    if (!field_may_change(f)) {
        beep();
        return;
    }
    // Typing over old contents replaces them, but only when the first key is a character; moving
    // the cursor or deleting first keeps the text.
    if (e.first_key && (f->flags & FIELD_CLEAR_ON_KEY) != 0 && any_editable_filled(e)) {
        // Filling up to strlen keeps the terminator, so the buffer's length and the editable range
        // survive the clearing.
        std::memset(buf, ' ', std::strlen(buf));
        field_show(f, win_is_open(f->window) ? f->window : 0, f->current_attribute,
                   static_cast<int16_t>(e.scroll));
        find_editable(e);
        e.cursor = e.first;
        // A start hint may have scrolled the field before any key was typed, so the view has to
        // come back to the first position.
        if (e.cursor < e.scroll) {
            e.scroll = e.cursor;
            span(e);
        }
        place(e);
    }
    e.first_key = false;
    const char p = pic[e.cursor];
    if (!picture_accepts(p, key)) {
        beep();
        return;
    }
    if (p == 'X' || p == 'A') {
        key = upper_case(key);
    }
    if (e.cursor < e.last) {
        e.last_position_free = true;
    } else {
        // The cursor stays on the last position after filling it, so without this check each
        // further key would overwrite that character.
        if (!e.last_position_free) {
            beep();
            return;
        }
        e.last_position_free = false;
    }
    if (forms_state().insert_mode) {
        // Inserting shifts only the run of equal picture characters, and the run's last character
        // is lost. With picture "XXXX", typing Z at index 1 turns "abcd" into "aZbc".
        int end = e.cursor;
        while (end + 1 <= e.last && pic[end + 1] == p) {
            ++end;
        }
        for (int q = end; q > e.cursor; --q) {
            buf[q] = buf[q - 1];
        }
        buf[e.cursor] = static_cast<char>(key);
        // Following is off while the shifted cells are echoed; place sets the final cursor
        // position afterwards.
        win_set_cursor_follow(0);
        for (int q = e.cursor; q <= end; ++q) {
            echo_at(e, q);
        }
        win_set_cursor_follow(1);
        // Inside a run the next position has the same picture character, so it is editable too; at
        // the run's end next_editable steps over fixed positions.
        e.cursor = end > e.cursor ? e.cursor + 1 : next_editable(e, e.cursor);
    } else {
        buf[e.cursor] = static_cast<char>(key);
        echo_at(e, e.cursor);
        e.cursor = next_editable(e, e.cursor);
    }
    scroll_to_cursor(e);
    place(e);
}

void backspace(TextEdit& e) {
    FormField* f = e.f;
    char* buf = f->buffer;
    if (!field_may_change(f) || e.cursor <= e.first) {
        beep();
        return;
    }
    // A character typed at the last position leaves the cursor on it, so backspace blanks that
    // cell in place. The last cell of an unscrolled field is treated the same way.
    if ((e.cursor == e.last || (e.scroll == 0 && e.cursor == f->width - 1)) &&
        buf[e.cursor] != ' ') {
        buf[e.cursor] = ' ';
        echo_at(e, e.cursor);
        place(e);
        e.last_position_free = true;
        return;
    }
    // Beyond the first field width, the cell is blanked and the view follows the cursor back: with
    // a view of 10, going from 12 to 11 sets scroll to 2.
    if (e.cursor > f->width - 1) {
        buf[e.cursor] = ' ';
        e.cursor = prev_editable(e, e.cursor);
        e.scroll = e.cursor - e.view + 1;
        if (e.scroll < 0) {
            e.scroll = 0;
        }
        span(e);
        place(e);
        return;
    }
    // The cursor is past the first editable position here, so there is one to step back to;
    // delete_at_cursor then pulls the rest of the run over it.
    e.cursor = prev_editable(e, e.cursor);
    if (e.cursor < e.scroll) {
        e.scroll = e.cursor;
        span(e);
    }
    place(e);
    delete_at_cursor(e);
}

} // namespace

bool field_ending_key(int16_t key) {
    const KeyBindings& kb = key_bindings();
    return key == kb.prev_field || key == kb.next_field || key == kb.page_up ||
           key == kb.page_down || key == kb.escape || key == kb.accept || key == KEY_RETURN;
}

// Edits f->buffer directly and keeps no copy, so after Escape the changes are still in the buffer
// and undoing them is up to the caller.
int16_t text_field_edit(Form* /*form*/, FormField* f, int16_t hint) {
    // A field whose setup failed has no buffer to edit.
    if (f == nullptr || f->magic != FIELD_MAGIC || f->buffer == nullptr || f->picture == nullptr) {
        form_error = FORM_ERR_BAD_FIELD;
        return 0;
    }
    const KeyBindings& kb = key_bindings();
    TextEdit e{};
    e.f = f;
    e.view = f->width > 0 ? f->width : 1;
    find_editable(e);
    if (e.first < 0) {
        // Nothing to edit: the field can only be left.
        for (;;) {
            const int16_t key = key_read();
            if (field_ending_key(key)) {
                return key;
            }
            beep();
        }
    }
    e.cursor = e.first;
    if (hint != -1) {
        // The hint counts from 1, so 4 means index 3. A hint outside the range or on a fixed
        // position leaves the cursor at the first editable one.
        const int at = hint - 1;
        if (at >= e.first && at <= e.last && picture_editable(f->picture[at])) {
            e.cursor = at;
        }
    }
    scroll_to_cursor(e);
    place(e);

    for (;;) {
        // Tested before the next key is read, so filling the last position ends the edit at once,
        // reported as if Return had been pressed.
        if ((f->flags & FIELD_AUTO_EXIT) != 0 && e.cursor == e.last && !e.last_position_free) {
            return KEY_RETURN;
        }
        const int16_t key = key_read();
        // Comes before the editing keys, so a code bound to both ends the edit.
        if (field_ending_key(key)) {
            return key;
        }
        if (key == kb.cursor_left) {
            e.first_key = false;
            if (e.cursor <= e.first) {
                beep();
                continue;
            }
            e.cursor = prev_editable(e, e.cursor);
            if (e.cursor < e.scroll) {
                e.scroll = e.cursor;
                span(e);
            }
            place(e);
        } else if (key == kb.cursor_right) {
            e.first_key = false;
            if (e.cursor >= e.last) {
                beep();
                continue;
            }
            e.cursor = next_editable(e, e.cursor);
            scroll_to_cursor(e);
            place(e);
        } else if (key == kb.backspace) {
            e.first_key = false;
            backspace(e);
        } else if (key == kb.delete_char) {
            e.first_key = false;
            if (!field_may_change(f)) {
                beep();
                continue;
            }
            delete_at_cursor(e);
        } else if (key == kb.insert_toggle) {
            e.first_key = false;
            // The mode lives in the shared forms state, not in this edit, so it carries over to
            // the next field.
            forms_set_insert_mode(forms_state().insert_mode ? 0 : 1);
        } else if (key < 32 || key > 255) {
            // Control and extended codes with no binding above are refused; 32 to 255 are taken as
            // characters.
            beep();
        } else {
            type_char(e, key);
        }
    }
}

} // namespace mk52
