// The terminal input decoder on arbitrary byte streams: escape sequences cut
// anywhere, mouse reports with wild coordinates, invalid UTF-8, lone Escs
// with and without the escape delay passing. Every event must be a key code
// the PC can have or a mouse report at a real cell; the same bytes cut into
// other pieces must decode the same; and after the delay the decoder must be
// idle again and decode plain typing and every code-page glyph exactly.
#include "platform/glyphs.h"
#include "platform/host/terminal/input_decoder.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstring>
#include <string>
#include <vector>

namespace mk52 {
namespace {

void check_event(const TermEvent& e) {
    if (e.kind == TermEvent::Kind::Key) {
        // A console byte 1..255, or 256 + a scan code.
        FUZZ_CHECK(e.key >= 1 && e.key <= 0x1FF && e.key != 0x100);
        return;
    }
    FUZZ_CHECK(e.kind == TermEvent::Kind::Mouse);
    FUZZ_CHECK(e.action == MouseAction::Press || e.action == MouseAction::Release ||
               e.action == MouseAction::Motion);
    FUZZ_CHECK(static_cast<int>(e.button) <= 3);
    FUZZ_CHECK(e.column >= 0 && e.row >= 0);
}

bool same_events(const std::vector<TermEvent>& a, const std::vector<TermEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const TermEvent &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.key != y.key) return false;
        if (x.kind == TermEvent::Kind::Mouse && (x.action != y.action || x.button != y.button ||
                                                 x.column != y.column || x.row != y.row))
            return false;
    }
    return true;
}

// Some well-formed pieces for the stream, so that the mutator splices real
// sequences as well as noise.
const char* const PIECES[] = {
    "\x1b[A",
    "\x1b[1;5H",
    "\x1b[<0;10;5M",
    "\x1b[<0;10;5m",
    "\x1b[<35;80;25M",
    "\x1b[M !!",
    "\x1b[M#!!",
    "\x1bOP",
    "\x1b[15~",
    "\x1b[3~",
    "\x1b[[A",
    "\x1b[97;5u",
    "\x1b[<0;99999999;3M",
    "\x1b[<0;65537;1M",
    "\x1b[M\xff\xff\xff",
    "\xd0\x9f",
    "\xe2\x94\x80",
    "\xf0\x9f\x98\x80",
    "\x1b",
    "\x7f",
    "\x00",
    "\x1b[200~", // the marks around a bracketed paste
    "\x1b[201~",
};
constexpr size_t PIECE_COUNT = sizeof PIECES / sizeof PIECES[0];

} // namespace
} // namespace mk52

using namespace mk52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = fuzz_input(data, size);
    // The stream: raw runs, known pieces, and points where the delay passes.
    std::vector<uint8_t> stream;
    std::vector<size_t> timeouts; // stream offsets
    while (fuzz_left(in) > 0 && stream.size() < 4096) {
        uint8_t op = take_u8(in);
        if (op < 0xC0) {
            stream.push_back(op < 0x80 ? op : take_u8(in));
        } else if (op < 0xF0) {
            const char* p = PIECES[take_u8(in) % PIECE_COUNT];
            size_t n = std::strlen(p);
            if (n == 0) n = 1; // the NUL piece
            stream.insert(stream.end(), p, p + n);
        } else {
            timeouts.push_back(stream.size());
        }
    }

    // Fed byte by byte with the delays where they fall.
    InputDecoder one;
    decoder_reset(one);
    std::vector<TermEvent> by_byte;
    size_t t = 0;
    for (size_t i = 0; i <= stream.size(); ++i) {
        while (t < timeouts.size() && timeouts[t] == i) {
            decoder_timeout(one, by_byte);
            FUZZ_CHECK(!decoder_waiting(one));
            ++t;
        }
        if (i == stream.size()) break;
        decoder_feed(one, &stream[i], 1, by_byte);
        FUZZ_CHECK(one.pending_length <= DECODER_SEQUENCE_MAX);
    }

    // The same bytes in larger pieces, cut between the delays differently.
    InputDecoder many;
    decoder_reset(many);
    std::vector<TermEvent> by_piece;
    size_t start = 0;
    uint32_t cut = 1 + (size > 0 ? data[0] % 17 : 0);
    for (size_t k = 0; k <= timeouts.size(); ++k) {
        const size_t end = k < timeouts.size() ? timeouts[k] : stream.size();
        while (start < end) {
            size_t n = end - start < cut ? end - start : cut;
            decoder_feed(many, stream.data() + start, n, by_piece);
            start += n;
            cut = 1 + (cut * 5 + 3) % 23;
        }
        if (k < timeouts.size()) decoder_timeout(many, by_piece);
    }

    // Whatever came before, once the delay has passed the decoder is idle;
    // what the delay gives out of a cut sequence is checked like the rest.
    decoder_timeout(one, by_byte);
    decoder_timeout(many, by_piece);
    FUZZ_CHECK(!decoder_waiting(one) && !decoder_waiting(many));
    for (const TermEvent& e : by_byte)
        check_event(e);
    FUZZ_CHECK(same_events(by_byte, by_piece));

    // And it reads typing exactly: plain ASCII, then every glyph of the
    // code page as a terminal sends it in UTF-8.
    std::vector<TermEvent> probe;
    const std::string ascii = "aZ~ 09";
    decoder_feed(one, reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size(), probe);
    FUZZ_CHECK(probe.size() == ascii.size());
    for (size_t i = 0; i < ascii.size(); ++i)
        FUZZ_CHECK(probe[i].kind == TermEvent::Kind::Key && probe[i].key == ascii[i]);
    static const std::string glyphs = [] {
        std::string s;
        for (int b = 0x80; b <= 0xFF; ++b)
            s += glyph_utf8(static_cast<uint8_t>(b));
        return s;
    }();
    probe.clear();
    decoder_feed(one, reinterpret_cast<const uint8_t*>(glyphs.data()), glyphs.size(), probe);
    FUZZ_CHECK(probe.size() == 0x80);
    for (int b = 0x80; b <= 0xFF; ++b)
        FUZZ_CHECK(probe[static_cast<size_t>(b - 0x80)].kind == TermEvent::Kind::Key &&
                   probe[static_cast<size_t>(b - 0x80)].key == b);
    FUZZ_CHECK(!decoder_waiting(one));
    return 0;
}
