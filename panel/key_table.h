// Which calculator key gives which instruction code: the translation table
// for no prefix, after F and after K, and the register keys.
#pragma once

#include "input/keyboard.h"

#include <cstdint>

namespace mk52 {

enum class Prefix : uint8_t { None, F, K };

// What the key loop does with a translated key.
enum class KeyAction : uint8_t {
    Refuse,       // sound_refusal, nothing else changes
    Code,         // store_or_execute with code
    RegisterCode, // read a register key r, then store_or_execute code + r
    ClearF,       // after F: both prefixes off, nothing else
    SetF,
    SetK,
    AutoMode,       // prog_mode of the live state 0
    ProgMode,       // prog_mode of the live state 1
    EnterExponent,  // automatic ВП
    RunProgram,     // automatic С/П
    AddressEntry,   // automatic БП: two digits set the program address
    AddressZero,    // automatic В/О
    SingleStep,     // automatic ПП
    AddressForward, // ШГ→, both modes
    AddressBack,    // ШГ←, both modes
    StepPpzuMode,
    StepAngleMode,
    ToggleDp,
};

struct Translation {
    KeyAction action;
    uint8_t code; // the code, or the base of a register family
};

// key after the prefix, in programming (true) or automatic mode.
Translation translate_key(KeyCode key, Prefix prefix, bool programming);

// The register 0..15 a key names after x→П, П→x or a K indirect key, or -1.
int16_t register_of_key(KeyCode key);

// The key a Cyrillic letter (CP866) stands for as a calculator key: the
// Latin key in its place on a Russian (ЙЦУКЕН) keyboard, upper case for a
// letter (с gives C, ы gives S, п gives G), the shifted character for a
// capital on a punctuation key (Ю gives >, Б gives <), so every calculator
// key works with the layout switched. Any other key is returned as it is.
KeyCode latin_key_of(KeyCode key);

} // namespace mk52
