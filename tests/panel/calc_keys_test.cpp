#include "panel_test_support.h"

#include "engine/ppzu.h"
#include "input/keyboard.h"
#include "panel/calc_keys.h"
#include "platform/dos.h"
#include "platform/host/pc.h"
#include "platform/mouse_driver.h"

namespace mk52::test {
namespace {

TEST(FaceTargets, EveryButtonCellGivesItsKey) {
    const char* rows[4] = {"F>R789-/", "K<M456+*", "|BL123\tS", "AGP0.\\EC"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            for (int16_t cell = 0; cell < 3; ++cell)
                EXPECT_EQ(face_target_key(static_cast<int16_t>(30 + 6 * c + cell),
                                          static_cast<int16_t>(10 + 3 * r)),
                          static_cast<KeyCode>(rows[r][c]))
                    << "row " << r << " column " << c;
}

TEST(FaceTargets, SwitchesAndTheCloseBox) {
    struct Case {
        int16_t column, row;
        KeyCode key;
    };
    const Case cases[] = {
        {3, 7, KEY_ESC},
        {4, 18, 'T'},
        {8, 18, 'T'},
        {12, 18, 'Y'},
        {16, 18, 'Y'},
        {20, 18, 'U'},
        {24, 18, 'U'},
        {4, 14, 'D'},
        {8, 14, 'D'},
        {66, 4, 'O'},
        {70, 4, 'O'},
        {56, 4, 'N'},
        {60, 4, 'N'},
        // Cells next to targets are none.
        {2, 7, 0},
        {4, 7, 0},
        {3, 18, 0},
        {9, 18, 0},
        {25, 18, 0},
        {9, 14, 0},
        {65, 4, 0},
        {71, 4, 0},
        {55, 4, 0},
        {61, 4, 0},
        {29, 10, 0},
        {33, 10, 0},
        {75, 19, 0},
        {30, 11, 0},
        {30, 9, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(face_target_key(c.column, c.row), c.key) << c.column << ", " << c.row;
}

using CalcKeys = PanelTest;

// A Cyrillic letter is the key in its place on a Russian layout (ж is ;),
// not the letter itself: so the calculator works with that layout on.
TEST_F(CalcKeys, LowerCaseLettersBecomeUpperCaseOthersStayAsTheyAre) {
    start();
    host.type("g");
    host.type_utf8("жп");
    host.type_key(KEY_F3);
    EXPECT_EQ(read_calc_key(), 'G');
    EXPECT_EQ(read_calc_key(), ';');
    EXPECT_EQ(read_calc_key(), 'G');
    EXPECT_EQ(read_calc_key(), KEY_F3);
}

// With the Russian layout on, the calculator works as with the Latin one,
// a run stopped by п (С/П) included; the name field still takes Cyrillic
// letters as letters.
TEST_F(CalcKeys, ARussianLayoutTypesCalculatorKeys) {
    start();
    host.type_utf8("2ы3+");
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 5");
    // F ПРГ, БП 00 (a loop on itself), F АВТ, В/О, С/П; the next п stops it.
    host.type_utf8("ауд00а\\ипп");
    ASSERT_TRUE(loop());
    EXPECT_EQ(p.live_state.prog_mode, ProgMode::Automatic);
    EXPECT_EQ(p.program_state.program[0], 0x51); // БП keyed in programming mode
    host.type_key(KEY_F3);
    host.type_utf8("проба\r");
    ASSERT_TRUE(loop());
    EXPECT_TRUE(std::filesystem::exists("ПРОБА.MKC"));
}

TEST_F(CalcKeys, ClickOnAButtonActsAsItsKey) {
    start();
    host.mouse_click(48, 10); // 7
    host.mouse_click(67, 13); // +, middle cell of the legend
    host.mouse_click(49, 10); // 7
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 7");
    EXPECT_EQ(code_echo(), "07");
    host.clear_tones();
    host.mouse_click(74, 19); // Cx
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 0");
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.tones()[0].frequency_hz, 100u);
    EXPECT_EQ(host.tones()[0].length_ms, 75u);
}

TEST_F(CalcKeys, ClicksThatAreNoKeyAreIgnored) {
    start();
    host.clear_tones();
    host.mouse_press(48, 10);
    host.mouse_release(54, 10); // a drag from 7 to 8
    host.mouse_click(40, 3);    // no target
    host.mouse_right_click(48, 10);
    host.mouse_release(48, 10); // a release whose press was never seen
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 0");
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(CalcKeys, APressBelongsToTheCallThatSawIt) {
    start();
    host.mouse_press(48, 10); // 7 is pressed, then 1 typed, then 7 released
    host.type("1");
    host.mouse_release(48, 10);
    ASSERT_TRUE(loop());
    EXPECT_EQ(display_trimmed(), " 1");
}

TEST_F(CalcKeys, ClicksOnSwitchesMoveThem) {
    start();
    host.mouse_click(4, 18);  // ППЗУ mode
    host.mouse_click(8, 18);  // again, at the slot's other end
    host.mouse_click(14, 18); // angle
    host.mouse_click(22, 18); // Д/П
    host.mouse_click(6, 14);  // Дес/Шес
    host.mouse_click(58, 4);  // bank
    host.mouse_click(68, 4);  // ОТКЛ/ВКЛ
    ASSERT_TRUE(loop());
    EXPECT_EQ(p.live_state.ppzu_mode, 2);
    EXPECT_EQ(p.live_state.angle_mode, 1);
    EXPECT_EQ(p.live_state.dp_switch, DpSwitch::P);
    EXPECT_EQ(p.display_switch, DisplaySwitch::Hex);
    EXPECT_EQ(ppzu_bank(), 2);
    EXPECT_EQ(p.power_switch, PowerSwitch::On);
}

TEST_F(CalcKeys, ClickOnTheCloseBoxQuits) {
    start();
    host.mouse_click(3, 7);
    EXPECT_FALSE(loop());
}

// F2 (the window move, which the fixed face refuses) is taken by the
// keyboard layer; the clicks after it still act at once and in order.
TEST_F(CalcKeys, ClicksAfterF2ActAtOnceInOrder) {
    start();
    host.type_key(KEY_F2);
    host.mouse_click(48, 10); // 7
    host.mouse_click(54, 10); // 8
    ASSERT_TRUE(loop());
    EXPECT_EQ(p.live_state.x, 78.0);
    host.type_key(KEY_F2);
    host.mouse_click(72, 16); // В↑
    host.mouse_click(66, 13); // +
    ASSERT_TRUE(loop());
    EXPECT_EQ(p.live_state.x, 78.0 + 78.0);
}

TEST_F(CalcKeys, ClickOnCSlashPStopsARunawayProgram) {
    start();
    ASSERT_TRUE(keys("FESL0F\\B")); // В↑, БП 00
    host.type("G");
    host.mouse_click(36, 19); // С/П while it runs
    ASSERT_TRUE(loop());
    ASSERT_TRUE(keys("5"));
    EXPECT_EQ(p.live_state.x, 5.0);
}

} // namespace
} // namespace mk52::test

namespace mk52::test {
namespace {

// A terminal may hand over a press and its release in one read: both are
// then queued before the key reader looks, and the click must still count.
TEST_F(CalcKeys, APressAndReleaseQueuedTogetherMakeAClick) {
    start();
    mouse_driver_deliver(MOUSE_MOVED, 48 * 8, 10 * 8);
    mouse_driver_deliver(MOUSE_LEFT_PRESSED, 48 * 8, 10 * 8);
    mouse_driver_deliver(MOUSE_LEFT_RELEASED, 48 * 8, 10 * 8);
    dos_idle(0); // the wait in which the host handed all three over ends
    EXPECT_EQ(read_calc_key(), '7');
}

} // namespace
} // namespace mk52::test
