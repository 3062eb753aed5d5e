/*
 * Translates a page event into what the PC would have seen, keeping no state between calls. A key
 * is tried as a function key, then as a name in a table, and last as one typed character whose
 * byte depends on the modifiers; the first stage that recognises it decides the result. A pointer
 * event becomes a position on the 640 x 400 screen plus at most one condition bit.
 */
#include "platform/host/web/web_input.h"

#include "platform/glyphs.h"
#include "platform/host/pc_keys.h"
#include "platform/mouse_driver.h"

#include <cmath>
#include <cstring>

namespace mk52 {

namespace {

constexpr int SCREEN_WIDTH_PX = 640;
constexpr int SCREEN_HEIGHT_PX = 400;

// The named keys the PC has: their scan code, or their one console byte.
struct NamedKey {
    const char* name;
    uint8_t scan; // 0: the key is the byte below
    uint8_t byte;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", 0, PC_ENTER},      {"Tab", 0, PC_TAB},          {"Backspace", 0, PC_BACKSPACE},
    {"Escape", 0, PC_ESC},       {"Home", SCAN_HOME, 0},      {"End", SCAN_END, 0},
    {"PageUp", SCAN_PGUP, 0},    {"PageDown", SCAN_PGDN, 0},  {"ArrowUp", SCAN_UP, 0},
    {"ArrowDown", SCAN_DOWN, 0}, {"ArrowLeft", SCAN_LEFT, 0}, {"ArrowRight", SCAN_RIGHT, 0},
    {"Insert", SCAN_INS, 0},     {"Delete", SCAN_DEL, 0},
};

// The one code point of a key's text, or 0 when it is a name or several.
char32_t single_codepoint(const std::string& s) {
    std::size_t length = 0;
    const int32_t cp = utf8_decode(s.data(), s.size(), length);
    // The length test tells a character from a name: "Enter" decodes to E but uses one byte of
    // five, so it gives 0.
    return cp > 0 && length == s.size() ? static_cast<char32_t>(cp) : 0;
}

// F1-F10 (F11, F12: 85h, 86h), or 0.
uint8_t function_scan(const std::string& name) {
    // A lone "F" is too short and stays a typed letter. Three characters at most also keep n below
    // 100.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 10) return static_cast<uint8_t>(SCAN_F1 + n - 1);
    if (n == 11 || n == 12) return static_cast<uint8_t>(0x85 + n - 11);
    return 0;
}

void extended(std::vector<uint8_t>& out, uint8_t scan) {
    out.push_back(0);
    out.push_back(scan);
}

} // namespace

std::vector<uint8_t> web_key_bytes(const WebKey& k) {
    std::vector<uint8_t> out;
    // Modifiers are not looked at here, so Shift+F3 gives the same two bytes as F3.
    if (uint8_t f = function_scan(k.key)) {
        extended(out, f);
        return out;
    }
    for (const NamedKey& n : NAMED_KEYS) {
        if (k.key != n.name) continue;
        if (n.scan != 0)
            extended(out, pc_with_ctrl(n.scan, k.ctrl));
        else if (n.byte == PC_TAB && k.shift)
            extended(out, SCAN_SHIFT_TAB);
        else if (n.byte == PC_ENTER && k.ctrl)
            out.push_back(PC_CTRL_ENTER);
        else
            out.push_back(n.byte);
        return out;
    }
    const char32_t cp = single_codepoint(k.key);
    if (cp == 0) return out; // Shift, Control, Dead, Unidentified, ...
    if (k.alt && !k.ctrl && cp < 0x80) {
        const uint8_t scan = pc_alt_scan(static_cast<uint8_t>(cp));
        if (scan != 0)
            extended(out, scan);
        else
            out.push_back(static_cast<uint8_t>(cp));
        return out;
    }
    if (k.alt && !k.ctrl) return out; // Alt with a character of the code page's upper half
    if (k.ctrl && !k.alt) {
        // The low five bits are equal for both cases: c (63h) and C (43h) both give 3. Other
        // characters with Ctrl, apart from the three below, give nothing.
        if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'))
            out.push_back(static_cast<uint8_t>(cp & 0x1F));
        else if (cp == ' ' || cp == '2' || cp == '@')
            extended(out, SCAN_CTRL_AT);
        return out;
    }
    if (cp >= 0x20 && cp < 0x7F) {
        out.push_back(static_cast<uint8_t>(cp));
        return out;
    }
    // Ctrl+Alt is how some layouts type their third level (AltGr): the
    // character counts, as typed.
    const int b = glyph_byte(cp);
    // A 0 byte must not go out alone, since 0 announces a scan code.
    if (b > 0) out.push_back(static_cast<uint8_t>(b));
    return out;
}

bool web_mouse_report(const WebPointer& p, MouseReport& r) {
    // A zero, negative or non-finite scale would spoil the division, so it counts as 1.
    const double scale = p.scale > 0 && std::isfinite(p.scale) ? p.scale : 1;
    auto pixel = [scale](double v, int size) {
        if (!std::isfinite(v) || v < 0) return 0;
        const double px = std::floor(v / scale);
        // Compared as a double before the cast, so a huge value cannot overflow int. With scale
        // 1.5, 959.5 gives pixel 639, and 960 gives 640, which is held at 639.
        return px >= size ? size - 1 : static_cast<int>(px);
    };
    r.x = pixel(p.x, SCREEN_WIDTH_PX);
    r.y = pixel(p.y, SCREEN_HEIGHT_PX);
    r.conditions = 0;
    if (p.kind == WebPointer::Move) return true;
    if (p.kind == WebPointer::Leave) {
        r.conditions = MOUSE_AWAY;
        return true;
    }
    const bool press = p.kind == WebPointer::Press;
    switch (p.button) {
    case 0:
        r.conditions = press ? MOUSE_LEFT_PRESSED : MOUSE_LEFT_RELEASED;
        return true;
    case 1:
        r.conditions = press ? MOUSE_MIDDLE_PRESSED : MOUSE_MIDDLE_RELEASED;
        return true;
    case 2:
        r.conditions = press ? MOUSE_RIGHT_PRESSED : MOUSE_RIGHT_RELEASED;
        return true;
    default:
        // The position is already filled in, but the result tells the caller to drop the report.
        return false;
    }
}

} // namespace mk52
