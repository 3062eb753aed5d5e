// The calculator face as start-up draws it: the six windows, the face and
// БРП-3 pictures, the key legends and the function labels.
#pragma once

#include "panel/panel_state.h"

#include <cstdint>

namespace mk52 {

// Attribute classes of the legends and labels.
constexpr int16_t ATTR_BRAND = 0x25;
constexpr int16_t ATTR_F_KEY = 0x60;
constexpr int16_t ATTR_K_KEY = 0x1F;
constexpr int16_t ATTR_DARK_KEY = 0x0F;
constexpr int16_t ATTR_LIGHT_KEY = 0x70;
constexpr int16_t ATTR_CX_KEY = 0x4F;
constexpr int16_t ATTR_F_LABEL = 0x2E;
constexpr int16_t ATTR_K_LABEL = 0x21;
constexpr int16_t ATTR_LETTER = 0x2F;

constexpr int16_t FACE_ROWS = 15;
constexpr int16_t FACE_COLUMNS = 77;
constexpr int16_t BRP_ROWS = 6;
constexpr int16_t BRP_COLUMNS = 21;

// One text placed in a window, in the font's bytes (written in the source
// as the user sees it, "…"_cp866).
struct FaceText {
    int16_t row;
    int16_t column;
    const char* text;
    int16_t attr;
};

extern const FaceText KEY_LEGENDS[];
extern const int KEY_LEGEND_COUNT;
extern const FaceText FUNCTION_LABELS[];
extern const int FUNCTION_LABEL_COUNT;
extern const FaceText BRP_LEGENDS[];
extern const int BRP_LEGEND_COUNT;

// The title of the screen and the БРП-3 picture, in the font's bytes.
extern const char* const FACE_TITLE;
extern const char* const BRP_PICTURE[BRP_ROWS];

// Row r of the face picture as CP866 bytes (FACE_COLUMNS of them).
void face_picture_row(int16_t r, char (&out)[FACE_COLUMNS + 1]);

// Opens the six windows and draws everything on them, in start-up's order.
void draw_face(PanelState& p);

} // namespace mk52
