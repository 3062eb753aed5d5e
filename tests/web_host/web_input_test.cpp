#include "platform/host/web/web_input.h"

#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mk52 {
namespace {

using Bytes = std::vector<uint8_t>;

// As WebKey, but a constant table (no strings to construct).
struct KeySpec {
    const char* key;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

struct KeyCase {
    KeySpec key;
    Bytes bytes;
};

// The bytes the terminal host gives for the same keys.
const KeyCase KEY_CASES[] = {
    {{"a"}, {'a'}},
    {{"S", false, false, true}, {'S'}},
    {{"7"}, {'7'}},
    {{"+"}, {'+'}},
    {{"я"}, {0xEF}}, // Cyrillic on a Russian layout: its code-page byte
    {{"Ё", false, false, true}, {0xF0}},
    {{"√"}, {0xFB}}, // the font's maths glyphs too
    {{"€"}, {}},     // no byte shows it
    {{"Enter"}, {13}},
    {{"Enter", true}, {10}},
    {{"Tab"}, {9}},
    {{"Tab", false, false, true}, {0, 0x0F}},
    {{"Backspace"}, {8}},
    {{"Escape"}, {27}},
    {{"F1"}, {0, 0x3B}},
    {{"F3"}, {0, 0x3D}},
    {{"F6"}, {0, 0x40}},
    {{"F10"}, {0, 0x44}},
    {{"F12"}, {0, 0x86}},
    {{"F13"}, {}},
    {{"ArrowUp"}, {0, 0x48}},
    {{"ArrowLeft"}, {0, 0x4B}},
    {{"Home"}, {0, 0x47}},
    {{"Home", true}, {0, 0x77}},
    {{"End", true}, {0, 0x75}},
    {{"Delete"}, {0, 0x53}},
    {{"x", false, true}, {0, 0x2D}}, // Alt with a letter: its scan code
    {{"1", false, true}, {0, 0x78}},
    {{"-", false, true}, {'-'}}, // Alt with anything else: the key
    {{"я", false, true}, {}},
    {{"c", true}, {3}}, // Ctrl+C is a byte (the page leaves it to the browser)
    {{" ", true}, {0, 0x03}},
    {{"Shift", false, false, true}, {}},
    {{"Control", true}, {}},
    {{"Dead"}, {}},
    {{""}, {}},
};

TEST(WebKeys, BytesAsTheTerminalHostGivesThem) {
    for (const KeyCase& c : KEY_CASES) {
        const WebKey k{c.key.key, c.key.ctrl, c.key.alt, c.key.shift};
        EXPECT_EQ(web_key_bytes(k), c.bytes) << c.key.key;
    }
}

struct PointerCase {
    WebPointer pointer;
    bool reported;
    uint16_t conditions;
    int32_t x, y;
};

const PointerCase POINTER_CASES[] = {
    {{WebPointer::Move, 0, 33, 17, 2}, true, 0, 16, 8}, // CSS pixels at scale 2
    {{WebPointer::Press, 0, 100.9, 50, 1}, true, MOUSE_LEFT_PRESSED, 100, 50},
    {{WebPointer::Release, 0, 1, 1, 1}, true, MOUSE_LEFT_RELEASED, 1, 1},
    {{WebPointer::Press, 2, 0, 0, 1}, true, MOUSE_RIGHT_PRESSED, 0, 0},
    {{WebPointer::Release, 2, 0, 0, 1}, true, MOUSE_RIGHT_RELEASED, 0, 0},
    {{WebPointer::Press, 1, 0, 0, 1}, true, MOUSE_MIDDLE_PRESSED, 0, 0},
    {{WebPointer::Release, 1, 0, 0, 1}, true, MOUSE_MIDDLE_RELEASED, 0, 0},
    {{WebPointer::Press, 3, 0, 0, 1}, false, 0, 0, 0}, // back button: no driver bits
    {{WebPointer::Move, 0, -5, -1, 1}, true, 0, 0, 0}, // off the canvas: its edge
    {{WebPointer::Move, 0, 5000, 2000, 3}, true, 0, 639, 399},
    {{WebPointer::Move, 0, 20, 20, 0}, true, 0, 20, 20}, // no usable scale: 1
    {{WebPointer::Move, 0, NAN, INFINITY, NAN}, true, 0, 0, 0},
    {{WebPointer::Leave, 0, 700, 30, 1}, true, MOUSE_AWAY, 639, 30}, // left the canvas
};

TEST(WebPointer, ReportsInScreenPixels) {
    for (const PointerCase& c : POINTER_CASES) {
        MouseReport r;
        ASSERT_EQ(web_mouse_report(c.pointer, r), c.reported) << c.pointer.x;
        if (!c.reported) continue;
        EXPECT_EQ(r.conditions, c.conditions) << c.pointer.x;
        EXPECT_EQ(r.x, c.x) << c.pointer.x;
        EXPECT_EQ(r.y, c.y) << c.pointer.x;
    }
}

} // namespace
} // namespace mk52
