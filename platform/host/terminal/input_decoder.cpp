#include "platform/host/terminal/input_decoder.h"

#include "platform/glyphs.h"
#include "platform/host/pc_keys.h"

#include <cstring>

namespace mk52 {

namespace {

constexpr int16_t ext(uint8_t scan) {
    return pc_extended(scan);
}

enum class Parse { Incomplete, Done };

struct Parsed {
    std::size_t consumed = 0;
    bool lone_escape = false; // an Esc that starts no sequence: key 27, then go on
};

void key(std::vector<TermEvent>& out, int16_t code) {
    TermEvent e;
    e.kind = TermEvent::Kind::Key;
    e.key = code;
    out.push_back(e);
}

void mouse(std::vector<TermEvent>& out, MouseAction action, MouseButton button, int column,
           int row) {
    TermEvent e;
    e.kind = TermEvent::Kind::Mouse;
    e.action = action;
    e.button = button;
    // A report far off the screen stays far off: cut to the largest cell
    // number instead of wrapping round onto a real cell.
    e.column = static_cast<int16_t>(column < INT16_MAX ? column : INT16_MAX);
    e.row = static_cast<int16_t>(row < INT16_MAX ? row : INT16_MAX);
    out.push_back(e);
}

// A single byte that is no sequence start.
void plain_byte(std::vector<TermEvent>& out, uint8_t b) {
    if (b == 0x7F || b == PC_BACKSPACE)
        key(out, PC_BACKSPACE); // whichever of the two the terminal sends
    else if (b == 0x00)
        key(out, ext(SCAN_CTRL_AT)); // a bare 0 would read as an extended prefix
    else
        key(out, b);
}

int16_t with_ctrl(int16_t scan, bool ctrl) {
    return scan < 0 ? scan : pc_with_ctrl(static_cast<uint8_t>(scan), ctrl);
}

// The number keys "ESC [ n ~" (and rxvt's ^ $ @ finals).
int16_t tilde_scan(int n) {
    switch (n) {
    case 1:
    case 7:
        return SCAN_HOME;
    case 2:
        return SCAN_INS;
    case 3:
        return SCAN_DEL;
    case 4:
    case 8:
        return SCAN_END;
    case 5:
        return SCAN_PGUP;
    case 6:
        return SCAN_PGDN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return static_cast<int16_t>(SCAN_F1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return static_cast<int16_t>(SCAN_F1 + 5 + n - 17);
    default:
        return -1;
    }
}

int16_t letter_scan(uint8_t final) {
    switch (final) {
    case 'A':
        return SCAN_UP;
    case 'B':
        return SCAN_DOWN;
    case 'C':
        return SCAN_RIGHT;
    case 'D':
        return SCAN_LEFT;
    case 'H':
        return SCAN_HOME;
    case 'F':
        return SCAN_END;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<int16_t>(SCAN_F1 + (final - 'P'));
    default:
        return -1;
    }
}

constexpr int MAX_PARAMS = 4;

struct Params {
    int value[MAX_PARAMS] = {};
    int count = 0;
    bool overflow = false;
};

// Parameter bytes "digits;digits..." from b[0..n).
Params read_params(const uint8_t* b, std::size_t n) {
    Params p;
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] >= '0' && b[i] <= '9') {
            if (p.count == 0) p.count = 1;
            int& v = p.value[p.count - 1];
            if (v < 100000) v = v * 10 + (b[i] - '0');
        } else if (b[i] == ';' || b[i] == ':') {
            if (p.count == 0) p.count = 1;
            if (p.count == MAX_PARAMS)
                p.overflow = true;
            else
                ++p.count;
        }
    }
    return p;
}

bool modifier_ctrl(const Params& p, int index) {
    if (p.count <= index || p.value[index] < 1) return false;
    return ((p.value[index] - 1) & 4) != 0;
}

// kitty / fixterms "ESC [ code ; mod u": the key's own character.
void csi_u(std::vector<TermEvent>& out, const Params& p) {
    if (p.count < 1) return;
    int cp = p.value[0];
    bool ctrl = modifier_ctrl(p, 1);
    if (cp == 0x7F || cp == PC_BACKSPACE)
        key(out, PC_BACKSPACE);
    else if (cp == PC_ESC || cp == PC_ENTER || cp == PC_TAB)
        key(out, static_cast<int16_t>(cp));
    else if (ctrl && ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')))
        key(out, static_cast<int16_t>(cp & 0x1F));
    else if (cp >= 0x20 && cp < 0x7F)
        key(out, static_cast<int16_t>(cp));
    else if (cp >= 0x80) {
        int b = glyph_byte(static_cast<char32_t>(cp));
        if (b > 0) key(out, static_cast<int16_t>(b));
    }
}

void sgr_mouse(std::vector<TermEvent>& out, const Params& p, bool release) {
    if (p.count < 3 || p.overflow) return;
    int b = p.value[0];
    int column = p.value[1] - 1;
    int row = p.value[2] - 1;
    if (column < 0 || row < 0) return;
    if (b & 64) return; // wheel: the PC mouse has none
    MouseButton button = static_cast<MouseButton>(b & 3);
    if (b & 32)
        mouse(out, MouseAction::Motion, button, column, row);
    else if (button == MouseButton::None)
        return;
    else
        mouse(out, release ? MouseAction::Release : MouseAction::Press, button, column, row);
}

void x10_mouse(InputDecoder& d, std::vector<TermEvent>& out, const uint8_t* b) {
    int cb = b[0] - 32;
    int column = b[1] - 33;
    int row = b[2] - 33;
    if (cb < 0 || column < 0 || row < 0) return;
    if (cb & 64) return;
    MouseButton button = static_cast<MouseButton>(cb & 3);
    if (cb & 32) {
        mouse(out, MouseAction::Motion, button, column, row);
    } else if (button == MouseButton::None) {
        if (d.x10_pressed != MouseButton::None)
            mouse(out, MouseAction::Release, d.x10_pressed, column, row);
        d.x10_pressed = MouseButton::None;
    } else {
        d.x10_pressed = button;
        mouse(out, MouseAction::Press, button, column, row);
    }
}

// "ESC [" ...: b points after the '['.
Parse parse_csi(InputDecoder& d, const uint8_t* b, std::size_t n, std::vector<TermEvent>& out,
                std::size_t& used) {
    if (n == 0) return Parse::Incomplete;
    if (b[0] == 'M') { // X10 mouse: three raw bytes follow
        if (n < 4) return Parse::Incomplete;
        x10_mouse(d, out, b + 1);
        used = 4;
        return Parse::Done;
    }
    if (b[0] == '[') { // Linux console F1-F5
        if (n < 2) return Parse::Incomplete;
        if (b[1] >= 'A' && b[1] <= 'E') key(out, ext(static_cast<uint8_t>(SCAN_F1 + (b[1] - 'A'))));
        used = 2;
        return Parse::Done;
    }
    bool sgr = b[0] == '<';
    std::size_t i = sgr ? 1 : 0;
    // Parameter bytes 30h-3Fh, then intermediates 20h-2Fh, then the final.
    std::size_t params_start = i;
    while (i < n && b[i] >= 0x30 && b[i] <= 0x3F)
        ++i;
    std::size_t params_end = i;
    // rxvt ends shifted keys with '$', which is an intermediate byte
    // elsewhere: after digits take it as the final.
    if (i < n && b[i] == '$' && params_end > params_start) {
        Params p = read_params(b + params_start, params_end - params_start);
        int16_t s = tilde_scan(p.count ? p.value[0] : 0);
        if (s >= 0) key(out, ext(static_cast<uint8_t>(s)));
        used = i + 1;
        return Parse::Done;
    }
    while (i < n && b[i] >= 0x20 && b[i] <= 0x2F)
        ++i;
    if (i >= n) return Parse::Incomplete;
    uint8_t final = b[i];
    used = i + 1;
    if (final < 0x40 || final > 0x7E) {
        // Not a sequence after all: drop what was read, the byte that broke
        // it is decoded afresh.
        used = i;
        return Parse::Done;
    }
    Params p = read_params(b + params_start, params_end - params_start);
    bool private_marker = params_end > params_start && b[params_start] >= 0x3C;
    if (sgr) {
        if (final == 'M' || final == 'm') sgr_mouse(out, p, final == 'm');
        return Parse::Done;
    }
    if (private_marker) return Parse::Done; // replies and reports we never asked for
    if (final == '~' && p.count == 1 && (p.value[0] == 200 || p.value[0] == 201)) {
        d.in_paste = p.value[0] == 200; // the marks around pasted text
        return Parse::Done;
    }
    switch (final) {
    case '~':
    case '^':
    case '@': {
        int16_t s = tilde_scan(p.count ? p.value[0] : 0);
        if (s < 0) break;
        bool ctrl = final != '~' || modifier_ctrl(p, 1);
        key(out, ext(static_cast<uint8_t>(with_ctrl(s, ctrl))));
        break;
    }
    case 'Z':
        key(out, ext(SCAN_SHIFT_TAB));
        break;
    case 'u':
        csi_u(out, p);
        break;
    default: {
        int16_t s = letter_scan(final);
        if (s >= 0) key(out, ext(static_cast<uint8_t>(with_ctrl(s, modifier_ctrl(p, 1)))));
        break; // focus reports (I, O) and the rest mean nothing to the PC
    }
    }
    return Parse::Done;
}

// "ESC O" ...: b points after the 'O'.
Parse parse_ss3(const uint8_t* b, std::size_t n, std::vector<TermEvent>& out, std::size_t& used) {
    std::size_t i = 0;
    while (i < n && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';'))
        ++i;
    if (i >= n) return Parse::Incomplete;
    uint8_t final = b[i];
    used = i + 1;
    if (final < 0x40 || final > 0x7E) {
        used = i;
        return Parse::Done;
    }
    Params p = read_params(b, i);
    // An old form puts the modifier alone before the final ("ESC O 5 H").
    bool ctrl = (p.count == 1 && modifier_ctrl(p, 0)) || modifier_ctrl(p, 1);
    static const char keypad[] = "*+,-./0123456789"; // j .. y in application keypad mode
    if (final == 'M')
        key(out, PC_ENTER);
    else if (final == 'X')
        key(out, '=');
    else if (final >= 'j' && final <= 'y')
        key(out, static_cast<int16_t>(keypad[final - 'j']));
    else {
        int16_t s = letter_scan(final);
        if (s >= 0) key(out, ext(static_cast<uint8_t>(with_ctrl(s, ctrl))));
    }
    return Parse::Done;
}

std::size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

Parse parse_utf8(const uint8_t* b, std::size_t n, std::vector<TermEvent>& out, std::size_t& used) {
    std::size_t len = utf8_length(b[0]);
    used = 1;
    if (len == 0) return Parse::Done; // a stray continuation or invalid byte
    for (std::size_t i = 1; i < len; ++i) {
        if (i >= n) return Parse::Incomplete;
        if ((b[i] & 0xC0) != 0x80) return Parse::Done; // broken: drop the lead only
    }
    char32_t cp = b[0] & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i)
        cp = (cp << 6) | (b[i] & 0x3F);
    used = len;
    int byte = glyph_byte(cp);
    if (byte > 0)
        key(out, static_cast<int16_t>(byte)); // characters the code page lacks are dropped
    return Parse::Done;
}

// Esc and a key in one go is the key with Alt (the terminal's meta key). The
// PC gives Alt with a letter or digit as an extended key; with anything else
// the key comes as it is. Never Esc: Alt+key must not quit.
void alt_key(std::vector<TermEvent>& out, uint8_t b) {
    if (pc_alt_scan(b) != 0)
        key(out, ext(pc_alt_scan(b)));
    else if (b >= 0x80)
        return; // Alt with a character of several bytes: dropped with it
    else
        plain_byte(out, b);
}

// One key, sequence or character from the start of b.
Parse parse_one(InputDecoder& d, const uint8_t* b, std::size_t n, std::vector<TermEvent>& out,
                std::size_t& used) {
    used = 1;
    if (b[0] == 0x1B) {
        if (n < 2) return Parse::Incomplete;
        // Pasted text is text: an Esc in it is no key and no Alt, only the
        // end mark's sequence is looked for.
        if (d.in_paste && b[1] != '[') return Parse::Done;
        std::size_t inner = 0;
        Parse r = Parse::Done;
        if (b[1] == '[')
            r = parse_csi(d, b + 2, n - 2, out, inner);
        else if (b[1] == 'O')
            r = parse_ss3(b + 2, n - 2, out, inner);
        else if (b[1] == 0x1B) {
            key(out, PC_ESC); // Esc, then the second one on its own
            return Parse::Done;
        } else {
            alt_key(out, b[1]);
            used = 2;
            return Parse::Done;
        }
        if (r == Parse::Incomplete) return r;
        used = 2 + inner;
        return Parse::Done;
    }
    if (b[0] >= 0x80) return parse_utf8(b, n, out, used);
    plain_byte(out, b[0]);
    return Parse::Done;
}

// The keys decoded from out[first] on inside a paste are marked pasted. An
// Esc in pasted text is dropped: a paste never quits.
void mark_pasted(std::vector<TermEvent>& out, std::size_t first) {
    std::size_t kept = first;
    for (std::size_t i = first; i < out.size(); ++i) {
        if (out[i].kind == TermEvent::Kind::Key && out[i].key == PC_ESC) continue;
        out[i].pasted = true;
        out[kept++] = out[i];
    }
    out.resize(kept);
}

void drain(InputDecoder& d, std::vector<TermEvent>& out) {
    std::size_t start = 0;
    while (start < d.pending_length) {
        std::size_t used = 0;
        const bool pasting = d.in_paste;
        const std::size_t first = out.size();
        Parse r = parse_one(d, d.pending + start, d.pending_length - start, out, used);
        if (pasting) mark_pasted(out, first);
        if (r == Parse::Incomplete) break;
        start += used;
    }
    if (start > 0) {
        std::memmove(d.pending, d.pending + start, d.pending_length - start);
        d.pending_length -= start;
    }
}

} // namespace

void decoder_reset(InputDecoder& decoder) {
    decoder = InputDecoder{};
}

void decoder_feed(InputDecoder& decoder, const uint8_t* bytes, std::size_t count,
                  std::vector<TermEvent>& out) {
    for (std::size_t i = 0; i < count; ++i) {
        if (decoder.pending_length == DECODER_SEQUENCE_MAX) {
            // A sequence this long is no key: drop it.
            decoder.pending_length = 0;
        }
        decoder.pending[decoder.pending_length++] = bytes[i];
        drain(decoder, out);
    }
}

bool decoder_waiting(const InputDecoder& decoder) {
    return decoder.pending_length > 0 || decoder.in_paste;
}

void decoder_timeout(InputDecoder& decoder, std::vector<TermEvent>& out) {
    if (decoder.in_paste) {
        // What waits is pasted text cut off: dropped with the paste.
        decoder.in_paste = false;
        decoder.pending_length = 0;
        return;
    }
    if (decoder.pending_length == 0) return;
    if (decoder.pending[0] != 0x1B) { // a cut UTF-8 character
        decoder.pending_length = 0;
        return;
    }
    if (decoder.pending_length == 2) {
        // Esc and one key that could start a sequence ('[' or 'O'), with
        // nothing after it: the key with Alt, as any other key after Esc.
        uint8_t b = decoder.pending[1];
        decoder.pending_length = 0;
        alt_key(out, b);
        return;
    }
    uint8_t rest[DECODER_SEQUENCE_MAX];
    std::size_t n = decoder.pending_length - 1;
    std::memcpy(rest, decoder.pending + 1, n);
    decoder.pending_length = 0;
    key(out, PC_ESC);
    // What followed the Esc was typed, not sent as a sequence.
    for (std::size_t i = 0; i < n; ++i) {
        if (rest[i] == 0x1B) {
            key(out, PC_ESC);
            continue;
        }
        decoder_feed(decoder, rest + i, 1, out);
    }
    if (decoder.pending_length > 0 && decoder.pending[0] >= 0x80) decoder.pending_length = 0;
}

} // namespace mk52
