// Texts in the font's bytes, written in UTF-8 in the source and converted
// while compiling, so that a reviewer reads the text itself and nothing is
// converted at run time:
//   "Имя файла"_cp866  a Cp866Text (the bytes and a closing zero) with
//                      static storage, so a pointer to it may be kept
//                      anywhere (it converts to const char* as a literal);
//   U'╔'_cp866         one byte, a char.
// Each character becomes its glyph's byte by the one table of
// platform/glyph_table.h (ASCII, its control codes too, as itself). A text
// that is not UTF-8, or a character the font has no byte for, stops the
// build with a message that says which.
#pragma once

#include "platform/glyph_table.h"

#include <cstddef>

namespace mk52 {

// The font bytes of one text; N counts the closing zero.
template <std::size_t N> struct Cp866Text {
    char bytes[N];

    constexpr const char* c_str() const { return bytes; }
    constexpr std::size_t size() const { return N - 1; }
    // As a string literal is, wherever a const char* is wanted.
    constexpr operator const char*() const { return bytes; }
};

namespace cp866_detail {

// A string literal as a template argument (its closing zero included).
template <std::size_t N> struct Utf8Literal {
    char bytes[N];

    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = text[i];
    }
};

enum class Fault { None, NotUtf8, NoByte };

// Walks the text a character at a time; gives the first fault and the
// number of characters.
struct Reading {
    Fault fault = Fault::None;
    std::size_t characters = 0;
};

template <std::size_t N> consteval Reading read(const Utf8Literal<N>& s) {
    Reading r;
    std::size_t i = 0;
    while (i < N - 1) {
        std::size_t length = 0;
        const int32_t c = utf8_decode(s.bytes + i, N - 1 - i, length);
        i += length;
        ++r.characters;
        if (r.fault != Fault::None) continue;
        if (!utf8_is_text(c, length))
            r.fault = Fault::NotUtf8;
        else if (text_byte(c) < 0)
            r.fault = Fault::NoByte;
    }
    return r;
}

// The bytes; a faulty text is refused by the operator before they count, so
// its bad characters just become '?' here and add no errors of their own.
template <Utf8Literal S> consteval Cp866Text<read(S).characters + 1> convert() {
    Cp866Text<read(S).characters + 1> out{};
    std::size_t i = 0;
    std::size_t k = 0;
    while (i < sizeof S.bytes - 1) {
        std::size_t length = 0;
        const int b = text_byte(utf8_decode(S.bytes + i, sizeof S.bytes - 1 - i, length));
        i += length;
        out.bytes[k++] = b < 0 ? '?' : static_cast<char>(b);
    }
    out.bytes[k] = '\0';
    return out;
}

template <Utf8Literal S> inline constexpr auto TEXT = convert<S>();

// Not constexpr: reaching it while compiling stops the build with its name.
void character_without_a_font_byte();

} // namespace cp866_detail

template <cp866_detail::Utf8Literal S> consteval const auto& operator""_cp866() {
    using cp866_detail::Fault;
    static_assert(cp866_detail::read(S).fault != Fault::NotUtf8, "_cp866: the text is not UTF-8");
    static_assert(cp866_detail::read(S).fault != Fault::NoByte,
                  "_cp866: the text has a character the font has no byte for");
    return cp866_detail::TEXT<S>;
}

consteval char operator""_cp866(char32_t c) {
    const int b = text_byte(static_cast<int32_t>(c));
    if (b < 0) cp866_detail::character_without_a_font_byte();
    return static_cast<char>(b);
}

} // namespace mk52
