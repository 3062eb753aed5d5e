/*
 * Feeds terminal byte sequences to the input decoder and checks the key and mouse events that come
 * out. feed() hands over one read and returns its events; decode() adds the escape delay, which
 * settles whatever is still undecided, such as a lone Esc. A decoder holds unfinished bytes and
 * paste mode between calls, so tests that span several reads keep one object, while the tables
 * take a fresh one for each case. decoder_waiting() tells whether the delay still has something to
 * settle.
 */
#include "platform/host/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mk52 {
namespace {

std::vector<TermEvent> feed(InputDecoder& d, const std::string& bytes) {
    std::vector<TermEvent> out;
    // The length comes from the string, so a 0 byte such as Ctrl+Space is passed on as data.
    decoder_feed(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    return out;
}

std::vector<int> keys_of(const std::vector<TermEvent>& events) {
    std::vector<int> keys;
    // An event that is not a key becomes -1000, a value no case expects, so a stray mouse report
    // fails the comparison instead of vanishing.
    for (const TermEvent& e : events)
        keys.push_back(e.kind == TermEvent::Kind::Key ? e.key : -1000);
    return keys;
}

// Everything a terminal sends for one key, then the escape delay.
std::vector<int> decode(const std::string& bytes) {
    InputDecoder d;
    std::vector<TermEvent> out = feed(d, bytes);
    // The delay appends to the events already in out: after "7" it adds nothing, after "\033[1" it
    // gives Esc, '[' and '1'.
    decoder_timeout(d, out);
    return keys_of(out);
}

// F1, scan code 3Bh, becomes 13Bh or 315. Plain characters fit in a byte, so the two ranges never
// meet.
constexpr int X = 0x100; // extended key: 256 + scan code

struct KeyCase {
    const char* name;
    // Must be a std::string: the Ctrl+Space case is a single 0 byte, which would end a C string at
    // once.
    std::string bytes;
    std::vector<int> keys;
};

// Terminals differ in what they send for one key, and the variants must meet in one code: Home
// comes as [H, OH, [1~ or [7~ and is 147h each time. A modifier number is 1 plus its flags, so 5
// is Ctrl (1 + 4) and turns Home into 177h, while 2 is Shift and leaves it alone. An empty key
// list means the input is dropped.
TEST(InputDecoder, TerminalKeysBecomePcKeys) {
    // Literals such as "\x96" "5" are split because a hex escape swallows every hex digit after
    // it. An octal one stops at three digits, so "\0331" is Esc and then '1'.
    const KeyCase cases[] = {
        {"digit", "7", {'7'}},
        {"Return", "\r", {13}},
        {"Ctrl+J", "\n", {10}},
        {"Tab", "\t", {9}},
        {"Backspace as DEL", "\x7f", {8}},
        {"Backspace as BS", "\b", {8}},
        {"Ctrl+C is a byte", "\x03", {3}},
        {"Ctrl+Space is never a lone 0", std::string(1, '\0'), {X | 0x03}},
        {"xterm F1", "\033OP", {X | 0x3B}},
        {"xterm F4", "\033OS", {X | 0x3E}},
        {"VT F1", "\033[11~", {X | 0x3B}},
        {"F5", "\033[15~", {X | 0x3F}},
        {"F6", "\033[17~", {X | 0x40}},
        {"F10", "\033[21~", {X | 0x44}},
        {"Linux console F1", "\033[[A", {X | 0x3B}},
        {"Linux console F5", "\033[[E", {X | 0x3F}},
        {"modified F2 (xterm)", "\033[1;2Q", {X | 0x3C}},
        {"Up", "\033[A", {X | 0x48}},
        {"Down (application mode)", "\033OB", {X | 0x50}},
        {"Right", "\033[C", {X | 0x4D}},
        {"Left", "\033[D", {X | 0x4B}},
        {"Home xterm", "\033[H", {X | 0x47}},
        {"Home SS3", "\033OH", {X | 0x47}},
        {"Home tmux/screen/console", "\033[1~", {X | 0x47}},
        {"Home rxvt", "\033[7~", {X | 0x47}},
        {"End xterm", "\033[F", {X | 0x4F}},
        {"End tmux", "\033[4~", {X | 0x4F}},
        {"End rxvt", "\033[8~", {X | 0x4F}},
        {"PgUp", "\033[5~", {X | 0x49}},
        {"PgDn", "\033[6~", {X | 0x51}},
        {"Ins", "\033[2~", {X | 0x52}},
        {"Del", "\033[3~", {X | 0x53}},
        {"Ctrl+Home xterm", "\033[1;5H", {X | 0x77}},
        {"Ctrl+End xterm", "\033[1;5F", {X | 0x75}},
        {"Ctrl+Home VT", "\033[1;5~", {X | 0x77}},
        {"Ctrl+End rxvt", "\033[8^", {X | 0x75}},
        {"Shift+Home keeps Home", "\033[1;2H", {X | 0x47}},
        {"Shift+Ins rxvt", "\033[2$", {X | 0x52}},
        {"keypad Enter", "\033OM", {13}},
        {"keypad 5", "\033Ou", {'5'}},
        {"Cyrillic Ж", "\xd0\x96", {0x86}},
        {"Cyrillic я", "\xd1\x8f", {0xEF}},
        {"Ё", "\xd0\x81", {0xF0}},
        {"CSI u Esc", "\033[27u", {27}},
        {"CSI u Ctrl+a", "\033[97;5u", {1}},
        {"lone Esc after the delay", "\033", {27}},
        {"Alt+x is the PC's Alt+X, not Esc", "\033x", {X | 0x2D}},
        {"Alt+A", "\033A", {X | 0x1E}},
        {"Alt+1", "\0331", {X | 0x78}},
        {"Alt+0", "\0330", {X | 0x81}},
        {"Alt+Backspace", "\033\x7f", {8}},
        {"Alt with a Cyrillic letter is dropped",
         "\033\xd0\x96"
         "5",
         {'5'}},
        {"two Escs", "\033\033", {27, 27}},
        {"keys around a sequence", "1\033[A2", {'1', X | 0x48, '2'}},
        {"focus report means nothing", "\033[I", {}},
        {"unknown CSI is dropped", "\033[99z", {}},
        {"terminal reply is dropped", "\033[?1;2c", {}},
        {"character outside the code page", "\xe2\x82\xac", {}},
        {"stray continuation byte",
         "\x96"
         "5",
         {'5'}},
        {"broken UTF-8 keeps the next key",
         "\xd0"
         "5",
         {'5'}},
        {"sequence broken by a control byte", "\033[1\r", {13}},
        {"Alt+[ is '[', not Esc", "\033[", {'['}},
        {"Alt+Shift+O is the PC's Alt+O, not Esc", "\033O", {X | 0x18}},
        {"a cut sequence after the delay is Esc and its bytes", "\033[1", {27, '[', '1'}},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

// One decoder gets the sequence whole, another gets it byte by byte, and both must give the same
// event. The samples cover CSI and SS3 keys, UTF-8, and both mouse formats; in "\033[M !!" the
// space is button code 32 - 32 = 0 and each '!' is cell 33 - 33 = 0.
TEST(InputDecoder, SequencesCutBetweenReadsWaitForTheirRest) {
    const std::string whole[] = {"\033[1;5H", "\033OP",        "\033[21~",
                                 "\xd0\x96",  "\033[<0;12;5M", "\033[M !!"};
    for (const std::string& s : whole) {
        InputDecoder all;
        std::vector<TermEvent> expected = feed(all, s);
        ASSERT_EQ(expected.size(), 1u) << s;
        InputDecoder d;
        std::vector<TermEvent> out;
        // Stops one short of the end: the last byte is fed after the loop and is the only one that
        // may produce the event. A two-byte letter goes round once.
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            decoder_feed(d, reinterpret_cast<const uint8_t*>(&s[i]), 1, out);
            EXPECT_TRUE(out.empty()) << s << " after " << i + 1 << " bytes";
            EXPECT_TRUE(decoder_waiting(d));
        }
        decoder_feed(d, reinterpret_cast<const uint8_t*>(&s.back()), 1, out);
        ASSERT_EQ(out.size(), 1u) << s;
        EXPECT_EQ(out[0].kind, expected[0].kind);
        EXPECT_EQ(out[0].key, expected[0].key);
        EXPECT_EQ(out[0].column, expected[0].column);
        EXPECT_FALSE(decoder_waiting(d));
    }
}

TEST(InputDecoder, LoneEscWaitsForTheDelay) {
    InputDecoder d;
    // Esc also begins the sequences for other keys, so by itself it cannot be reported yet.
    EXPECT_TRUE(feed(d, "\033").empty());
    EXPECT_TRUE(decoder_waiting(d));
    std::vector<TermEvent> out;
    decoder_timeout(d, out);
    EXPECT_EQ(keys_of(out), std::vector<int>{27});
    EXPECT_FALSE(decoder_waiting(d));
}

// Bracketed paste: the marks give no key, the keys between them are marked
// pasted (cut between reads too), an Esc inside never quits, and keys after
// the end mark are typed ones again.
TEST(InputDecoder, PastedTextIsMarkedAndItsEscDropped) {
    InputDecoder d;
    // This read ends on an Esc and the next begins with a Cyrillic letter. Typed, that pair would
    // be an Alt key and be dropped; inside a paste the letter has to arrive.
    std::vector<TermEvent> out = feed(d, "1\033[200~2\033\033");
    std::vector<TermEvent> rest = feed(d, "\xd1\x81\033[201~3");
    out.insert(out.end(), rest.begin(), rest.end());
    // 1 typed; 2, the Esc pair (dropped), с (CP866 E1h) pasted; 3 typed.
    ASSERT_EQ(keys_of(out), (std::vector<int>{'1', '2', 0xE1, '3'}));
    EXPECT_FALSE(out[0].pasted);
    EXPECT_TRUE(out[1].pasted);
    EXPECT_TRUE(out[2].pasted);
    EXPECT_FALSE(out[3].pasted);
    // An open paste counts as waiting, so this also shows that the end mark closed it.
    EXPECT_FALSE(decoder_waiting(d));
}

// A paste whose end mark never comes ends at the escape delay: the keys after
// it are typed ones, so an Esc quits again.
TEST(InputDecoder, APasteWithoutItsEndMarkEndsAtTheDelay) {
    InputDecoder d;
    EXPECT_EQ(keys_of(feed(d, "\033[200~12")), (std::vector<int>{'1', '2'}));
    // Both keys are already out; what is still awaited is the end mark.
    EXPECT_TRUE(decoder_waiting(d));
    std::vector<TermEvent> out;
    decoder_timeout(d, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(decoder_waiting(d));
    // The second Esc settles the first as a key but then waits itself, hence one 27 and not two.
    out = feed(d, "\033\033");
    ASSERT_EQ(keys_of(out), std::vector<int>{27});
    EXPECT_FALSE(out[0].pasted);
}

// Expected cells count from 0, while the reports count from 1.
struct MouseCase {
    const char* name;
    std::string bytes;
    MouseAction action;
    MouseButton button;
    int column, row;
};

TEST(InputDecoder, MouseReportsInCells) {
    // In SGR reports a final M is a press and m a release, and 31;11 becomes cell 30, 10. Adding
    // 32 to the button code marks motion, so 35 is motion with no button (3) and 32 a drag with
    // the left one (0). X10 sends each value as one byte raised by 32, which ends at 255 - 32 =
    // 223; SGR's decimals go beyond that, and 300 gives column 299.
    const MouseCase cases[] = {
        {"SGR left press", "\033[<0;31;11M", MouseAction::Press, MouseButton::Left, 30, 10},
        {"SGR left release", "\033[<0;31;11m", MouseAction::Release, MouseButton::Left, 30, 10},
        {"SGR right press", "\033[<2;1;1M", MouseAction::Press, MouseButton::Right, 0, 0},
        {"SGR motion, no button", "\033[<35;80;25M", MouseAction::Motion, MouseButton::None, 79,
         24},
        {"SGR drag with left", "\033[<32;5;6M", MouseAction::Motion, MouseButton::Left, 4, 5},
        {"SGR beyond column 223", "\033[<0;300;2M", MouseAction::Press, MouseButton::Left, 299, 1},
        {"X10 left press", std::string("\033[M") + char(32) + char(33 + 30) + char(33 + 10),
         MouseAction::Press, MouseButton::Left, 30, 10},
        {"X10 motion", std::string("\033[M") + char(32 + 35) + char(33 + 2) + char(33 + 3),
         MouseAction::Motion, MouseButton::None, 2, 3},
    };
    for (const MouseCase& c : cases) {
        InputDecoder d;
        std::vector<TermEvent> out = feed(d, c.bytes);
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].kind, TermEvent::Kind::Mouse) << c.name;
        EXPECT_EQ(out[0].action, c.action) << c.name;
        EXPECT_EQ(out[0].button, c.button) << c.name;
        EXPECT_EQ(out[0].column, c.column) << c.name;
        EXPECT_EQ(out[0].row, c.row) << c.name;
    }
}

// An X10 release carries code 3 whichever button went up, so the decoder has to remember the
// press, here code 2, the right button. The release uses that memory up, which is why repeating it
// on the same decoder gives nothing.
TEST(InputDecoder, X10ReleaseNamesTheButtonPressed) {
    InputDecoder d;
    std::string press = std::string("\033[M") + char(32 + 2) + char(33 + 4) + char(33 + 5);
    std::string release = std::string("\033[M") + char(32 + 3) + char(33 + 4) + char(33 + 5);
    std::vector<TermEvent> out = feed(d, press + release);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].action, MouseAction::Release);
    EXPECT_EQ(out[1].button, MouseButton::Right);
    // A release without a press seen is no report at all.
    EXPECT_TRUE(feed(d, release).empty());
}

TEST(InputDecoder, WheelAndMalformedReportsAreDropped) {
    // The last report has seven numbers where three belong.
    const std::string cases[] = {
        "\033[<64;10;10M", // wheel up
        "\033[<0;10M",     // a coordinate missing
        "\033[<0;0;0M",    // cells count from 1
        "\033[<0;1;2;3;4;5;6M",
    };
    for (const std::string& s : cases) {
        InputDecoder d;
        // The 'z' shows that exactly the report was consumed: leftover bytes would come out as
        // extra keys, and a mouse event would show as -1000.
        std::vector<TermEvent> out = feed(d, s + "z");
        EXPECT_EQ(keys_of(out), std::vector<int>{'z'}) << s;
    }
}

TEST(InputDecoder, OverlongSequenceIsDroppedAndDecodingGoesOn) {
    InputDecoder d;
    std::string junk = "\033[" + std::string(200, '1');
    std::vector<TermEvent> out = feed(d, junk + "~5");
    // The sequence is thrown away; the key after it still arrives.
    ASSERT_FALSE(out.empty());
    // Only the last event is checked; how many come before it is left open.
    EXPECT_EQ(out.back().key, '5');
    // However long the input, the bytes held back must stay within the decoder's limit.
    EXPECT_LE(d.pending_length, DECODER_SEQUENCE_MAX);
}

} // namespace
} // namespace mk52
