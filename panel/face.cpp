/*
 * Holds the panel's fixed texts as tables of window cells and paints the calculator in layers, a
 * line-drawing picture first and the legends and labels over it. face_picture_row works out a row
 * of the face from its number alone, while the БРП-3 picture is stored ready-made. draw_face opens
 * the windows back to front, keeps their handles in PanelState and shows the face and БРП-3 only
 * once they are filled. win_puts and win_print_attr name no window, so a window's output has to
 * follow its opening before another is opened.
 */
#include "panel/face.h"

#include "platform/cp866_text.h"
#include "window/output.h"
#include "window/windows.h"

#include <cstring>
#include <initializer_list>

namespace mk52 {

// Positions count from 0 inside the face window, one cell per converted byte. The keys form a grid
// of rows 3, 6, 9 and 12 and columns 29 + 6n, n from 0 to 7: the seventh key starts at 29 + 6 * 6
// = 65. Padding each legend to three cells keeps the coloured key caps equally wide.
const FaceText KEY_LEGENDS[] = {
    {3, 29, " F "_cp866, ATTR_F_KEY},
    {3, 35, "ШГ►"_cp866, ATTR_DARK_KEY},
    {3, 41, "П►x"_cp866, ATTR_DARK_KEY},
    {3, 47, " 7 "_cp866, ATTR_LIGHT_KEY},
    {3, 53, " 8 "_cp866, ATTR_LIGHT_KEY},
    {3, 59, " 9 "_cp866, ATTR_LIGHT_KEY},
    {3, 65, " - "_cp866, ATTR_LIGHT_KEY},
    {3, 71, " ÷ "_cp866, ATTR_LIGHT_KEY},
    {6, 29, " K "_cp866, ATTR_K_KEY},
    {6, 35, "ШГ◄"_cp866, ATTR_DARK_KEY},
    {6, 41, "x►П"_cp866, ATTR_DARK_KEY},
    {6, 47, " 4 "_cp866, ATTR_LIGHT_KEY},
    {6, 53, " 5 "_cp866, ATTR_LIGHT_KEY},
    {6, 59, " 6 "_cp866, ATTR_LIGHT_KEY},
    {6, 65, " + "_cp866, ATTR_LIGHT_KEY},
    {6, 71, " * "_cp866, ATTR_LIGHT_KEY},
    {9, 29, " ↑↓"_cp866, ATTR_DARK_KEY},
    {9, 35, "B/O"_cp866, ATTR_DARK_KEY}, // Latin letters, as the face has always had them
    {9, 41, " БП"_cp866, ATTR_DARK_KEY},
    {9, 47, " 1 "_cp866, ATTR_LIGHT_KEY},
    {9, 53, " 2 "_cp866, ATTR_LIGHT_KEY},
    {9, 59, " 3 "_cp866, ATTR_LIGHT_KEY},
    {9, 65, " ↔ "_cp866, ATTR_LIGHT_KEY},
    {9, 71, " B↑"_cp866, ATTR_LIGHT_KEY},
    {12, 29, " A↑"_cp866, ATTR_DARK_KEY},
    {12, 35, "C/П"_cp866, ATTR_DARK_KEY},
    {12, 41, " ПП"_cp866, ATTR_DARK_KEY},
    {12, 47, " 0 "_cp866, ATTR_LIGHT_KEY},
    {12, 53, " . "_cp866, ATTR_LIGHT_KEY},
    {12, 59, "/-/"_cp866, ATTR_LIGHT_KEY},
    {12, 65, " BП"_cp866, ATTR_LIGHT_KEY},
    {12, 71, " Cx"_cp866, ATTR_CX_KEY},
};
// The header declares the array without a bound, so its size can only be taken here, where the
// initialiser is visible.
const int KEY_LEGEND_COUNT = sizeof KEY_LEGENDS / sizeof KEY_LEGENDS[0];

// F and К labels share the row above their key (2, 5, 8, 11) and differ by attribute. Many touch:
// asin fills columns 45 to 48 and |x| starts at 49, so a longer text would run into its neighbour.
// The letters a to f stand by the keys that register_of_key maps to 10 to 15.
const FaceText FUNCTION_LABELS[] = {
    {2, 4, "ЭЛЕКТРОНИКА  МК-52"_cp866, ATTR_BRAND},
    {2, 35, "x<0"_cp866, ATTR_F_LABEL},
    {2, 41, "L0"_cp866, ATTR_F_LABEL},
    {2, 45, "sin"_cp866, ATTR_F_LABEL},
    {2, 48, "[x]"_cp866, ATTR_K_LABEL},
    {2, 52, "cos"_cp866, ATTR_F_LABEL},
    {2, 55, "{x}"_cp866, ATTR_K_LABEL},
    {2, 58, "tg"_cp866, ATTR_F_LABEL},
    {2, 60, "max"_cp866, ATTR_K_LABEL},
    {2, 66, "√"_cp866, ATTR_F_LABEL},
    {2, 71, "1/x"_cp866, ATTR_F_LABEL},
    {5, 35, "x=0"_cp866, ATTR_F_LABEL},
    {5, 41, "L1"_cp866, ATTR_F_LABEL},
    {5, 45, "asin"_cp866, ATTR_F_LABEL},
    {5, 49, "|x|"_cp866, ATTR_K_LABEL},
    {5, 52, "acos"_cp866, ATTR_F_LABEL},
    {5, 56, "ЗH"_cp866, ATTR_K_LABEL},
    {5, 58, "atg"_cp866, ATTR_F_LABEL},
    {5, 61, "o◄'"_cp866, ATTR_K_LABEL},
    {5, 65, "PI"_cp866, ATTR_F_LABEL},
    {5, 67, "o►'"_cp866, ATTR_K_LABEL},
    {5, 72, "x²"_cp866, ATTR_F_LABEL},
    {6, 75, "f"_cp866, ATTR_LETTER},
    {8, 35, "x≥0"_cp866, ATTR_F_LABEL},
    {8, 41, "L2"_cp866, ATTR_F_LABEL},
    {8, 47, "e^x"_cp866, ATTR_F_LABEL},
    {8, 53, "lg"_cp866, ATTR_F_LABEL},
    {8, 56, "ln"_cp866, ATTR_F_LABEL},
    {8, 58, "o◄'\""_cp866, ATTR_K_LABEL},
    {8, 63, "x^y"_cp866, ATTR_F_LABEL},
    {8, 66, "o►'\""_cp866, ATTR_K_LABEL},
    {8, 71, "Bx"_cp866, ATTR_F_LABEL},
    {8, 73, "Cч"_cp866, ATTR_K_LABEL},
    {9, 2, "Дес Шес"_cp866, ATTR_LETTER},
    {9, 75, "e"_cp866, ATTR_LETTER},
    {11, 34, "x!=0"_cp866, ATTR_F_LABEL},
    {11, 41, "L3"_cp866, ATTR_F_LABEL},
    {11, 45, "10^x"_cp866, ATTR_F_LABEL},
    {11, 49, "HOП"_cp866, ATTR_K_LABEL},
    {11, 54, "↕"_cp866, ATTR_F_LABEL},
    {11, 55, "^"_cp866, ATTR_K_LABEL},
    {11, 58, "ABT"_cp866, ATTR_F_LABEL},
    {11, 61, "V"_cp866, ATTR_K_LABEL},
    {11, 63, "ПPГ"_cp866, ATTR_F_LABEL},
    {11, 66, "(+)"_cp866, ATTR_K_LABEL},
    {11, 70, "CF"_cp866, ATTR_F_LABEL},
    {11, 72, "ИHB"_cp866, ATTR_K_LABEL},
    // The switch labels stand straight at rows 9 and 13 (wrapping them there
    // from rows 24 and 28 would give the same cells).
    {13, 2, "C  З CЧ P ГPД Г  Д   П"_cp866, ATTR_LETTER},
    {13, 54, "a"_cp866, ATTR_LETTER},
    {13, 60, "b"_cp866, ATTR_LETTER},
    {13, 66, "c"_cp866, ATTR_LETTER},
    {13, 72, "d"_cp866, ATTR_LETTER},
};
const int FUNCTION_LABEL_COUNT = sizeof FUNCTION_LABELS / sizeof FUNCTION_LABELS[0];

// Both go over BRP_PICTURE: the 17 characters in its blank row 4 fill columns 3 to 19, just short
// of the border at 20, and the name replaces border cells 8 to 12 of row 0.
const FaceText BRP_LEGENDS[] = {
    {4, 3, "1   2    ОТКЛ ВКЛ"_cp866, ATTR_LETTER},
    {0, 8, "БРП-3"_cp866, 0x20},
};
const int BRP_LEGEND_COUNT = sizeof BRP_LEGENDS / sizeof BRP_LEGENDS[0];

const char* const FACE_TITLE = "ЭМУЛЯТОР МИКРОКАЛЬКУЛЯТОРА  МК 52"_cp866;

// Each string must be 21 cells wide, as the window it fills spans columns 53 to 73.
const char* const BRP_PICTURE[BRP_ROWS] = {
    "╔═══════════════════╗"_cp866, "║ ┌─────┐   ┌─────┐ ║"_cp866, "║ │     │   │     │ ║"_cp866,
    "║ └─────┘   └─────┘ ║"_cp866, "║                   ║"_cp866, "╚═══════════════════╝"_cp866,
};

namespace {

constexpr char DOUBLE_TOP_LEFT = U'╔'_cp866;
constexpr char DOUBLE_TOP_RIGHT = U'╗'_cp866;
constexpr char DOUBLE_BOTTOM_LEFT = U'╚'_cp866;
constexpr char DOUBLE_BOTTOM_RIGHT = U'╝'_cp866;
constexpr char DOUBLE_HORIZONTAL = U'═'_cp866;
constexpr char DOUBLE_VERTICAL = U'║'_cp866;
constexpr char DOUBLE_TOP_TEE = U'╦'_cp866;
constexpr char DOUBLE_BOTTOM_TEE = U'╩'_cp866;
constexpr char SINGLE_TOP_LEFT = U'┌'_cp866;
constexpr char SINGLE_TOP_RIGHT = U'┐'_cp866;
constexpr char SINGLE_BOTTOM_LEFT = U'└'_cp866;
constexpr char SINGLE_BOTTOM_RIGHT = U'┘'_cp866;
constexpr char SINGLE_HORIZONTAL = U'─'_cp866;
constexpr char SINGLE_VERTICAL = U'│'_cp866;
// face_picture_row copies exactly three bytes of this, so a text of another length needs that
// count changed too.
constexpr const char* CLOSE_BOX = "╡■╞"_cp866;

// The column that divides the display side from the keyboard side.
constexpr int16_t DIVIDER_COLUMN = 26;

// A box from first to last column: top, middle or bottom line.
void box_line(char* row, int16_t first, int16_t last, int part) {
    // part is 0 for the top and 1 for the middle; any other value draws the bottom line.
    const char left = part == 0   ? SINGLE_TOP_LEFT
                      : part == 1 ? SINGLE_VERTICAL
                                  : SINGLE_BOTTOM_LEFT;
    const char right = part == 0   ? SINGLE_TOP_RIGHT
                       : part == 1 ? SINGLE_VERTICAL
                                   : SINGLE_BOTTOM_RIGHT;
    const char inside = part == 1 ? ' ' : SINGLE_HORIZONTAL;
    row[first] = left;
    for (int16_t c = static_cast<int16_t>(first + 1); c < last; ++c)
        row[c] = inside;
    row[last] = right;
}

struct Colours {
    int16_t frame, fill, text, title;
};

// c is a copy, so the pointers handed to win_attributes cannot reach the caller's const colours.
void set_attributes(WindowHandle w, Colours c) {
    win_attributes(w, &c.frame, &c.fill, &c.text, nullptr, nullptr, &c.title, ATTR_SET);
}

void write_texts(const FaceText* texts, int count) {
    for (int i = 0; i < count; ++i)
        win_print_attr(texts[i].row, texts[i].column, texts[i].text, texts[i].attr);
}

} // namespace

void face_picture_row(int16_t r, char (&out)[FACE_COLUMNS + 1]) {
    const int16_t last = FACE_COLUMNS - 1;
    // Set before the early return, so border rows are terminated too; the memset calls stop at the
    // cell before it.
    out[FACE_COLUMNS] = '\0';
    if (r == 0 || r == FACE_ROWS - 1) {
        const bool top = r == 0;
        std::memset(out, DOUBLE_HORIZONTAL, FACE_COLUMNS);
        out[0] = top ? DOUBLE_TOP_LEFT : DOUBLE_BOTTOM_LEFT;
        out[DIVIDER_COLUMN] = top ? DOUBLE_TOP_TEE : DOUBLE_BOTTOM_TEE;
        out[last] = top ? DOUBLE_TOP_RIGHT : DOUBLE_BOTTOM_RIGHT;
        if (top) std::memcpy(out + 1, CLOSE_BOX, 3);
        return;
    }
    std::memset(out, ' ', FACE_COLUMNS);
    out[0] = out[DIVIDER_COLUMN] = out[last] = DOUBLE_VERTICAL;
    // r - 3 turns rows 3, 4 and 5 into parts 0, 1 and 2. Columns 1 to 25 are the whole space
    // between the border and the divider.
    if (r >= 3 && r <= 5) box_line(out, 1, 25, r - 3); // the display
    // Two bands of boxes share one part number: r = 7 gives 1, r = 12 gives 2, and r = 9, between
    // the bands, gives -1 and stays blank for a switch label.
    const int part = r >= 6 && r <= 8 ? r - 6 : r >= 10 && r <= 12 ? r - 10 : -1;
    // Seven cells wide with one blank between them: columns 2 to 8, 10 to 16 and 18 to 24.
    if (part >= 0)
        for (int16_t left : {2, 10, 18})
            box_line(out, left, static_cast<int16_t>(left + 6), part);
}

void draw_face(PanelState& p) {
    p.title_window =
        win_open_ex(0, 0, 24, 79, FACE_TITLE, WF_FIXED | WF_FRAME_SINGLE | WF_VISIBLE | WF_FRAMED,
                    0, 0, -1, 0xB0);
    display_attr_set(DISPLAY_ATTR_START);

    // With shadow_right this makes an L one cell below and to the right of the face: row 22,
    // columns 2 to 78, and column 78, rows 8 to 21.
    p.shadow_bottom =
        win_open_ex(22, 2, 22, 78, nullptr, WF_EFFECT_CORNER | WF_FIXED | WF_VISIBLE, 0, 0, 0, ' ');
    p.shadow_right =
        win_open_ex(8, 78, 21, 78, nullptr, WF_EFFECT_CORNER | WF_FIXED | WF_VISIBLE, 0, 0, 0, ' ');

    const Colours face_colours{0x1E, 0x20, 0x20, 0x07};
    // Opened without WF_VISIBLE, unlike the windows before it, so that it is complete when
    // win_show brings it up. Rows 7 to 21 and columns 1 to 77 give exactly FACE_ROWS by
    // FACE_COLUMNS cells.
    p.face_window = win_open(7, 1, 21, 77, nullptr, WF_EFFECT_EXPLODE | WF_FIXED, 0, 0);
    set_attributes(p.face_window, face_colours);
    win_clear(p.face_window, 0x20);
    for (int16_t r = 0; r < FACE_ROWS; ++r) {
        char row[FACE_COLUMNS + 1];
        face_picture_row(r, row);
        win_puts(row);
    }
    set_attributes(p.face_window, face_colours);
    // The texts come after the picture, whose blanks would otherwise wipe them.
    write_texts(KEY_LEGENDS, KEY_LEGEND_COUNT);
    write_texts(FUNCTION_LABELS, FUNCTION_LABEL_COUNT);
    win_show(p.face_window);

    const Colours brp_colours{0x20, 0x20, 0x20, 0x20};
    // Ends at row 6 because row 7 beside the БРП-3 window is already the top line of the face.
    p.brp_shadow = win_open_ex(3, 74, 6, 74, nullptr, WF_EFFECT_CORNER | WF_FIXED, 0, 0, 0, ' ');
    p.brp_window = win_open_ex(2, 53, 7, 73, nullptr, WF_FIXED, 0, 0, 0, ' ');
    set_attributes(p.brp_window, brp_colours);
    win_clear(p.brp_window, 0x20);
    for (const char* row : BRP_PICTURE)
        win_puts(row);
    set_attributes(p.brp_window, brp_colours);
    write_texts(BRP_LEGENDS, BRP_LEGEND_COUNT);
    win_show(p.brp_shadow);
    win_show(p.brp_window);
}

} // namespace mk52
