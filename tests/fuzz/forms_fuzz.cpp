// A form of one to three fields, text or numeric, with arbitrary pictures,
// buffers, values, flags, rights and places, in one or two windows, run on
// an arbitrary stream of console bytes (the script ends with Esc). Caller
// buffers and variables are allocated to their exact size, so a store-back
// or an edit that writes past one (a double into an int16) is caught.
// Afterwards: an Esc run stored nothing, any other run stored exactly the
// edit buffers (numeric ones read as the number they hold), no buffer
// changed length, the screen decodes, and closing the windows brings back
// the screen as it was before they opened.
#include "forms/form.h"
#include "forms/form_run.h"
#include "input/keyboard.h"
#include "platform/host/headless/headless_host.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_screen.h"
#include "window/move.h"
#include "window/output.h"
#include "window/video.h"
#include "window/windows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mk52 {
namespace {

void reset_world() {
    forms_reset();
    keyboard_reset();
    win_move_reset();
    win_reset();
    output_reset();
    vid_reset();
}

constexpr int MAX_FIELDS = 3;

struct FieldInput {
    int kind;      // 0 text, 1 int16, 2 double, 3 numeric with neither type
    bool accepted; // field_add gave 0; a refused field stays appended all the same
    std::string picture;
    bool has_picture;
    std::unique_ptr<char[]> text; // exact size: the text and its NUL
    size_t text_length;
    std::unique_ptr<int16_t> int_value; // each its own allocation, exact size
    std::unique_ptr<double> double_value;
    void* value;
};

// What the store-back must leave in a numeric variable for the edit buffer:
// the number the buffer holds, read as text to number conversion reads it
// (leading blanks skipped, digits up to the first other character), an
// int16 limited to its range; a buffer holding no number stores nothing.
bool stored_number_is(const FieldInput& fi, const char* buffer, int16_t int_before,
                      double double_before) {
    char* end = nullptr;
    if (fi.kind == 1) {
        const long long v = std::strtoll(buffer, &end, 10);
        if (end == buffer) return *fi.int_value == int_before;
        const long long want = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        return *fi.int_value == want;
    }
    if (fi.kind == 2) {
        const double v = std::strtod(buffer, &end);
        if (end == buffer) return same_double(*fi.double_value, double_before);
        return same_double(*fi.double_value, v);
    }
    return true;
}

std::string take_text(FuzzInput& in, int max, const char* alphabet) {
    std::string s;
    int n = take_u8(in) % (max + 1);
    for (int i = 0; i < n; ++i) {
        uint8_t b = take_u8(in);
        // Half the time a character that means something in pictures.
        char c =
            (b & 0x80) != 0 ? alphabet[b % std::strlen(alphabet)] : static_cast<char>(b | 0x20);
        if (c == '\0') c = ' ';
        s += c;
    }
    return s;
}

WindowHandle take_window(FuzzInput& in) {
    int16_t top = static_cast<int16_t>(take_u8(in) % 26);
    int16_t left = static_cast<int16_t>(take_u8(in) % 81);
    int16_t bottom = static_cast<int16_t>(top + take_u8(in) % 12);
    int16_t right = static_cast<int16_t>(left + take_u8(in) % 70);
    uint8_t f = take_u8(in);
    int16_t flags = static_cast<int16_t>(WF_VISIBLE | WF_CURSOR | ((f & 1) ? WF_FRAMED : 0) |
                                         ((f & 6) << 4) | ((f & 8) ? WF_EFFECT_EXPLODE : 0));
    int16_t rows = static_cast<int16_t>((f & 0x10) ? take_u8(in) % 40 : 0);
    int16_t cols = static_cast<int16_t>((f & 0x20) ? take_u8(in) % 120 : 0);
    return win_open_ex(top, left, bottom, right, (f & 0x40) ? "Title" : nullptr, flags, rows, cols,
                       static_cast<int16_t>(take_u8(in) % 10), ' ');
}

} // namespace
} // namespace mk52

using namespace mk52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = fuzz_input(data, size);
    reset_world();
    auto host = std::make_unique<HeadlessHost>();
    host->set_fallback_key(KEY_ESC); // every run can end
    vid_init(0);
    const std::string screen_before = host->screen_text();

    const uint8_t flags = take_u8(in);
    forms_set_insert_mode(static_cast<int16_t>(flags & 1));
    forms_set_user_level(static_cast<int16_t>(take_u8(in) % 12));
    const int field_count = 1 + (flags >> 1) % MAX_FIELDS;
    WindowHandle windows[2];
    windows[0] = take_window(in);
    windows[1] = (flags & 0x10) ? take_window(in) : -1;

    Form* form = form_create("fuzz");
    FUZZ_CHECK(form != nullptr);
    FieldInput fields[MAX_FIELDS];
    struct Saved {
        std::string text;
        int16_t int_value;
        double double_value;
    } saved[MAX_FIELDS];
    const int added = field_count;
    for (int i = 0; i < field_count; ++i) {
        FieldInput& fi = fields[i];
        const uint8_t k = take_u8(in);
        fi.kind = k % 4;
        fi.has_picture = fi.kind == 0 || (k & 0x10) != 0;
        fi.picture =
            take_text(in, fi.kind == 0 ? 60 : 52, fi.kind == 0 ? "XAN9!x#.,-" : "#-$*.,#9");
        const std::string text = take_text(in, 60, " 0123456789.-+A");
        fi.text_length = text.size();
        fi.text.reset(new char[text.size() + 1]);
        std::memcpy(fi.text.get(), text.c_str(), text.size() + 1);
        fi.int_value = std::make_unique<int16_t>(static_cast<int16_t>(take_u16(in)));
        fi.double_value = std::make_unique<double>(take_double(in));
        // The caller's values as they were before the field saw them.
        saved[i] = Saved{text, *fi.int_value, *fi.double_value};
        int16_t field_flags = static_cast<int16_t>(take_u8(in) % 100);
        const uint8_t more = take_u8(in);
        if (more & 1) field_flags |= FIELD_CLEAR_ON_KEY;
        if (more & 2) field_flags |= FIELD_AUTO_EXIT;
        if (more & 4) field_flags |= FIELD_FLUSH_TYPEAHEAD;
        if (fi.kind == 0) {
            field_flags |= FIELD_TEXT;
            fi.value = fi.text.get();
        } else if (fi.kind == 1) {
            field_flags |= FIELD_INT;
            fi.value = fi.int_value.get();
        } else {
            if (fi.kind == 2) field_flags |= FIELD_DOUBLE;
            fi.value = fi.double_value.get();
        }
        const WindowHandle w = windows[(more >> 3) & 1];
        const int16_t row = static_cast<int16_t>(static_cast<int8_t>(take_u8(in)) % 16);
        const int16_t col = static_cast<int16_t>(static_cast<int8_t>(take_u8(in)) % 90);
        const int16_t max_width = (more & 0x40) ? static_cast<int16_t>(take_u8(in) % 70) : -1;
        const int16_t attr = (more & 0x80) ? static_cast<int16_t>(take_u8(in)) : DEFAULT_ATTRIBUTE;
        fi.accepted =
            field_add(form, w, row, col, fi.value, fi.has_picture ? fi.picture.c_str() : nullptr,
                      nullptr, nullptr, nullptr, attr, DEFAULT_ATTRIBUTE, max_width, field_flags,
                      nullptr, nullptr, nullptr) == 0;
    }

    // Whatever is left is typed, byte by byte as the console delivers it.
    std::string keys(reinterpret_cast<const char*>(in.data + in.pos), fuzz_left(in));
    host->type(keys);

    int16_t result = -1;
    {
        result = form_run(form);
        // The buffers after the run, before they are freed.
        int i = 0;
        for (FormField* f = form->first_field; f != nullptr && i < added; f = f->next_added, ++i) {
            const FieldInput& fi = fields[i];
            FUZZ_CHECK(f->value == fi.value); // fields are kept in the order of adding
            if (!fi.accepted) {
                // Passed over: its caller's variable is never written.
                FUZZ_CHECK(saved[i].text == fi.text.get() &&
                           *fields[i].int_value == saved[i].int_value &&
                           same_double(*fields[i].double_value, saved[i].double_value));
                continue;
            }
            if (fi.kind != 0) {
                if (result != KEY_ESC && result != -1 && f->buffer != nullptr)
                    FUZZ_CHECK(
                        stored_number_is(fi, f->buffer, saved[i].int_value, saved[i].double_value));
                continue;
            }
            FUZZ_CHECK(std::strlen(f->buffer) == fi.text_length); // the edit never grows it
            if (result == KEY_ESC || result == -1)
                FUZZ_CHECK(saved[i].text == fi.text.get());
            else
                FUZZ_CHECK(std::strcmp(fi.text.get(), f->buffer) == 0);
        }
        for (i = 0; i < added; ++i) {
            if (result == KEY_ESC || result == -1) {
                FUZZ_CHECK(*fields[i].int_value == saved[i].int_value);
                FUZZ_CHECK(same_double(*fields[i].double_value, saved[i].double_value));
            }
            if (fields[i].kind == 3)
                FUZZ_CHECK(same_double(*fields[i].double_value, saved[i].double_value));
        }
        form_free_fields(form);
    }
    delete form;
    check_screen_decodable(*host);

    for (WindowHandle w : windows)
        if (w > 0) FUZZ_CHECK(win_close(w) == 0);
    // With no window open the fields were drawn on the screen itself.
    if (windows[0] > 0 || windows[1] > 0) FUZZ_CHECK(host->screen_text() == screen_before);

    reset_world();
    return 0;
}
