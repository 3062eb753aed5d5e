/*
 * Turns the calculator's state into text and prints it in the face, title and БРП-3 windows.
 * redraw_panel repaints the switches, indicators and display line in one pass with the mouse
 * pointer hidden, while the exponent and echo functions print single fields between such passes.
 * The live state's mode decides the display line: automatic mode shows its x, programming mode
 * shows codes from the separate program state. Formatting is not read-only, since it also corrects
 * the program counters.
 */
#include "panel/display.h"

#include "engine/number_text.h"
#include "engine/ppzu.h"
#include "input/mouse.h"
#include "platform/cp866_text.h"
#include "window/output.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace mk52 {

const char* const SLIDER_GLYPHS[3] = {
    "█────"_cp866,
    "──█──"_cp866,
    "────█"_cp866,
};

namespace {

constexpr int16_t F_INDICATOR_ROW = 3;
constexpr int16_t K_INDICATOR_ROW = 6;
constexpr int16_t INDICATOR_LEFT = 29;
constexpr int16_t INDICATOR_RIGHT = 31;
constexpr int16_t F_ATTR = 0x60;
constexpr int16_t K_ATTR = 0x1F;

constexpr int16_t ECHO_ROW = 2;
constexpr int16_t ECHO_KEY_COLUMN = 2;
constexpr int16_t ECHO_CODE_COLUMN = 6;

// Any value a switch field might hold is drawn as one of the three pictures.
const char* slider(int16_t value) {
    // Keeps the index within the three pictures: -1 is drawn as 0 and 5 as 2.
    if (value < 0) value = 0;
    if (value > 2) value = 2;
    return SLIDER_GLYPHS[value];
}

// Lets enum switches be passed directly. The cast to int16_t makes the inner call choose the plain
// function above, so the template does not call itself.
template <typename Switch> const char* slider(Switch position) {
    return slider(static_cast<int16_t>(position));
}

void draw_indicator(WindowHandle face, int16_t row, Flag set, int16_t attr) {
    // A blank is printed for an indicator that is off, which wipes a mark left by an earlier
    // redraw.
    const char* mark = set == Flag::On ? "■"_cp866 : " ";
    win_print_in_attr(face, row, INDICATOR_LEFT, mark, attr);
    win_print_in_attr(face, row, INDICATOR_RIGHT, mark, attr);
}

// The display holds at most DISPLAY_TEXT_MAX characters; longer text is cut.
DisplayText cut(const char* text) {
    DisplayText d{};
    // The precision limits the copy to 20 characters, which with the terminator exactly fills the
    // 21-byte buffer.
    std::snprintf(d.text, sizeof d.text, "%.*s", DISPLAY_TEXT_MAX, text);
    return d;
}

DisplayText automatic_display(const PanelState& p) {
    char line[48];
    const double x = p.live_state.x;
    if (p.display_switch == DisplaySwitch::Decimal) {
        char number[NUMBER_TEXT_SIZE];
        format_display_number(x, number);
        std::snprintf(line, sizeof line, " %-10s", number);
    } else if (!std::isfinite(x)) {
        // There is no integer to show: the number text's "INF", "-INF" or
        // "NAN", laid out like the hexadecimal digits.
        char number[NUMBER_TEXT_SIZE];
        format_display_number(x, number);
        std::snprintf(line, sizeof line, " %-20s", number);
    } else {
        // The blank and the 20-wide field make 21 characters; cut drops the last one, which is
        // padding for any value of fewer than 20 digits.
        std::snprintf(line, sizeof line, " %-20lX",
                      static_cast<unsigned long>(display_hex_value(x)));
    }
    return cut(line);
}

DisplayText programming_display(PanelState& p) {
    CalcState& s = p.program_state;
    // Read as signed, a counter stepped back from 0 to 0xFFFF counts as -1 and wraps to the last
    // address. Overshoot is not taken modulo the size: any address past the end goes to 0.
    const int16_t signed_pc = static_cast<int16_t>(s.pc);
    if (signed_pc < 0)
        s.pc = PROGRAM_SIZE - 1;
    else if (signed_pc > PROGRAM_SIZE - 1)
        s.pc = 0;
    const int a = s.pc;
    auto m = [&s](int i) { return static_cast<unsigned>(s.program[i]); };

    // The most recent code on the left, the address at the right end.
    char line[48];
    // Addresses 0 to 2 have fewer than three codes before them, so they get their own layouts and
    // no index falls below 0. At address 2, with codes 0x41 and 0x0E stored at 0 and 1, the line
    // starts with 0E 41 and ends with 002.
    if (a == 0)
        std::snprintf(line, sizeof line, "                %.3d", a);
    else if (a == 1)
        std::snprintf(line, sizeof line, " %.2X             %.3d", m(0), a);
    else if (a == 2)
        std::snprintf(line, sizeof line, " %.2X %.2X          %.3d", m(1), m(0), a);
    else
        std::snprintf(line, sizeof line, " %.2X %.2X %.2X       %.3d", m(a - 1), m(a - 2), m(a - 3),
                      a);
    return cut(line);
}

} // namespace

DisplayText format_display(PanelState& p) {
    if (p.live_state.prog_mode == ProgMode::Automatic) {
        p.live_state.pc = 0;
        return automatic_display(p);
    }
    return programming_display(p);
}

void redraw_panel(PanelState& p) {
    // Read once, so that the hide here and the show at the end stay paired; hides are counted. The
    // pointer must be off the screen while printing, because erasing it later would put old
    // characters or colours over the new text.
    const bool mouse = mouse_state().mouse_present != 0;
    if (mouse) mouse_hide();

    const CalcState& live = p.live_state;
    win_print_in(p.face_window, 11, 3, slider(live.ppzu_mode));
    win_print_in(p.face_window, 11, 11, slider(live.angle_mode));
    win_print_in(p.face_window, 11, 19, slider(live.dp_switch));
    win_print_in(p.face_window, 7, 3, slider(p.display_switch));
    win_print_in(p.brp_window, 2, 3, slider(ppzu_bank()));
    win_print_in(p.brp_window, 2, 13, slider(p.power_switch));

    draw_indicator(p.face_window, F_INDICATOR_ROW, p.prefix_f, F_ATTR);
    draw_indicator(p.face_window, K_INDICATOR_ROW, p.prefix_k, K_ATTR);

    // A new line can be shorter than the old one, so the field is blanked first. The 21 blanks
    // cover columns 3 to 23, which also removes what show_exponent printed from column 21, even
    // three characters such as -05.
    char blanks[DISPLAY_CLEAR_WIDTH + 1];
    std::memset(blanks, ' ', DISPLAY_CLEAR_WIDTH);
    blanks[DISPLAY_CLEAR_WIDTH] = '\0';
    win_print_in_attr(p.face_window, DISPLAY_ROW, DISPLAY_COLUMN, blanks, display_attr());
    const DisplayText d = format_display(p);
    win_print_in_attr(p.face_window, DISPLAY_ROW, DISPLAY_COLUMN, d.text, display_attr());

    win_select(p.face_window);
    if (mouse) mouse_show();
}

void show_exponent(const PanelState& p, int exponent) {
    char text[8];
    // The remainder keeps the last two digits and the sign: 123 shows as 23 and -105 as -05.
    std::snprintf(text, sizeof text, "%.2d", exponent % 100);
    win_print_in_attr(p.face_window, DISPLAY_ROW, EXPONENT_COLUMN, text, display_attr());
}

void echo_key(const PanelState& p, KeyCode key) {
    // The low byte alone: an extended key shows the character of its scan
    // code (F3 shows '='). A zero byte would end the text, so nothing shows.
    const char text[2] = {static_cast<char>(key & 0xFF), '\0'};
    win_print_in(p.title_window, ECHO_ROW, ECHO_KEY_COLUMN, text);
}

void echo_code(const PanelState& p, uint8_t code) {
    char text[4];
    // A byte gives exactly two hexadecimal digits, 5 as 05, so each echo fully covers the one
    // before it.
    std::snprintf(text, sizeof text, "%.2X", static_cast<unsigned>(code));
    win_print_in(p.title_window, ECHO_ROW, ECHO_CODE_COLUMN, text);
}

} // namespace mk52
