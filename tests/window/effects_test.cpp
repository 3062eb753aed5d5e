#include "platform/dos.h"
#include "window_fixture.h"

namespace mk52 {
namespace {

struct EffectCase {
    const char* name;
    int16_t top, left, bottom, right, flags;
    uint32_t open_ms, close_ms; // steps x pause: units x 20 us
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class EffectTiming : public WindowTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTiming, StepsAndPauses) {
    const EffectCase& c = GetParam();
    paint_pattern();
    uint32_t t0 = dos_clock_ms();
    WindowHandle h = win_open_ex(c.top, c.left, c.bottom, c.right, "T", c.flags, 0, 0, 5, 'x');
    ASSERT_GT(h, 0);
    EXPECT_EQ(dos_clock_ms() - t0, c.open_ms);
    EXPECT_EQ(display(), image()); // the effect ends with the whole window shown
    t0 = dos_clock_ms();
    win_close(h);
    EXPECT_EQ(dos_clock_ms() - t0, c.close_ms);
    EXPECT_EQ(display(), backdrop());
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTiming,
    ::testing::Values(
        // The file-name dialog's size: n = min(30, 10) / 2 = 5 rings of 1000 units.
        EffectCase{"ExplodeDialog", 7, 10, 16, 69, WF_FRAMED | WF_VISIBLE | WF_EFFECT_EXPLODE, 100,
                   100},
        // n = min(2, 3) / 2 = 1 < 2: three rings at the pause of n = 1 (1800
        // units); the implode keeps n = 1.
        EffectCase{"ExplodeSmall", 0, 0, 2, 3, WF_VISIBLE | WF_EFFECT_EXPLODE, 108, 36},
        EffectCase{"ExplodeOneRow", 5, 5, 5, 30, WF_VISIBLE | WF_EFFECT_EXPLODE, 0, 0},
        EffectCase{"ExplodeOneColumn", 5, 5, 15, 5, WF_VISIBLE | WF_EFFECT_EXPLODE, 0, 0},
        // n = min(10, 5) = 5: four outlines of 1000 units.
        EffectCase{"Corner", 0, 0, 4, 19, WF_VISIBLE | WF_EFFECT_CORNER, 80, 80},
        // n = min(3, 3) = 3: two outlines of 1400 units.
        EffectCase{"CornerSmall", 3, 3, 5, 8, WF_VISIBLE | WF_EFFECT_CORNER, 56, 56},
        EffectCase{"CornerOneRow", 5, 5, 5, 30, WF_VISIBLE | WF_EFFECT_CORNER, 0, 0},
        // n = 20: the pause has shrunk below 2 units.
        EffectCase{"CornerLarge", 2, 2, 21, 71, WF_VISIBLE | WF_EFFECT_CORNER, 0, 0},
        EffectCase{"None", 2, 2, 10, 40, WF_FRAMED | WF_VISIBLE, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, EffectsLeaveTheDisplayEqualToTheImageForEverySize) {
    // Rings and outlines must between them reach every cell of the window.
    paint_pattern();
    for (int16_t effect : {WF_EFFECT_EXPLODE, WF_EFFECT_CORNER}) {
        for (int16_t hgt = 1; hgt <= 25; hgt += 3) {
            for (int16_t wid = 1; wid <= 80; wid += 5) {
                SCOPED_TRACE(testing::Message() << effect << " " << hgt << "x" << wid);
                WindowHandle base = win_open_ex(0, 0, 24, 79, nullptr, WF_VISIBLE, 0, 0, 1, '.');
                int16_t top = static_cast<int16_t>((25 - hgt) / 2),
                        left = static_cast<int16_t>((80 - wid) / 3);
                WindowHandle h =
                    win_open_ex(top, left, static_cast<int16_t>(top + hgt - 1),
                                static_cast<int16_t>(left + wid - 1), nullptr,
                                static_cast<int16_t>(WF_VISIBLE | effect), 0, 0, 3, 'w');
                ASSERT_GT(h, 0);
                ASSERT_EQ(display(), image());
                win_close(h);
                ASSERT_EQ(display(), image());
                win_close(base);
            }
        }
    }
}

TEST_F(WindowTest, HideAndShowPlayTheEffects) {
    WindowHandle h = win_open(7, 10, 16, 69, nullptr, WF_FRAMED | WF_EFFECT_EXPLODE, 0, 0);
    uint32_t t0 = dos_clock_ms();
    win_show(h);
    EXPECT_EQ(dos_clock_ms() - t0, 100u);
    EXPECT_EQ(host().char_at(7, 10), 0xC9);
    t0 = dos_clock_ms();
    win_hide(h);
    EXPECT_EQ(dos_clock_ms() - t0, 100u);
    EXPECT_EQ(display(), backdrop());
}

} // namespace
} // namespace mk52
