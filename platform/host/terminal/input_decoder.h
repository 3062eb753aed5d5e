// The terminal's input bytes as the PC keyboard and mouse would give them:
// key codes (a console byte, or 256 + BIOS scan code for an extended key)
// and mouse reports in character cells. Pure: no terminal, no curses, so it
// can be tested and fuzzed with any byte stream. Sequences cut between two
// reads are kept until the rest arrives; a lone Esc is only known to be one
// when nothing followed within the escape delay (decoder_timeout); Esc and a
// key arriving together are that key with Alt. Text the terminal marks as
// pasted (bracketed paste) comes as keys marked pasted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mk52 {

enum class MouseAction : uint8_t { Press, Release, Motion };
enum class MouseButton : uint8_t { Left = 0, Middle = 1, Right = 2, None = 3 };

struct TermEvent {
    enum class Kind : uint8_t { Key, Mouse } kind = Kind::Key;
    int16_t key = 0; // Kind::Key: byte 1-255, or 256 + scan code
    MouseAction action = MouseAction::Motion;
    MouseButton button = MouseButton::None;
    int16_t column = 0; // Kind::Mouse: 0-based terminal cell
    int16_t row = 0;
    bool pasted = false; // Kind::Key: part of a bracketed paste
};

constexpr std::size_t DECODER_SEQUENCE_MAX = 48; // longer sequences are dropped

struct InputDecoder {
    uint8_t pending[DECODER_SEQUENCE_MAX] = {};
    std::size_t pending_length = 0;
    MouseButton x10_pressed = MouseButton::None; // the old protocol's release names no button
    bool in_paste = false;                       // between the paste's start and end marks
};

void decoder_reset(InputDecoder& decoder);

// Decodes bytes, appending every completed key and mouse report to out.
void decoder_feed(InputDecoder& decoder, const uint8_t* bytes, std::size_t count,
                  std::vector<TermEvent>& out);

// True while an incomplete sequence (or a lone Esc) waits for more bytes, or
// a paste for its end mark.
bool decoder_waiting(const InputDecoder& decoder);

// The escape delay has passed with nothing more: a lone Esc becomes the key
// 27; Esc with only '[' or 'O' after it is that key with Alt, like every
// other key after Esc; any longer unfinished sequence is Esc followed by its
// bytes as typed, and a cut UTF-8 character is dropped. A paste whose end
// mark has not come ends here, so that a lost mark cannot keep every later
// key a pasted one.
void decoder_timeout(InputDecoder& decoder, std::vector<TermEvent>& out);

} // namespace mk52
