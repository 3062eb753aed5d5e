// Numeric fields: a number held as text in the field's buffer (integer part
// right-aligned before an optional decimal point, then the fraction digits),
// formatted through the field's picture for display and edited like a
// calculator: digits enter at the right end of the integer part, the decimal
// point key moves into the fraction part and back.
#pragma once

#include "forms/form.h"

#include <cstdint>

namespace mk52 {

// The display text is built in this many characters, so numeric pictures
// are at most NUMERIC_DISPLAY_MAX - 1 long; a value's text in NUMBER_TEXT_MAX.
constexpr int NUMERIC_DISPLAY_MAX = 50;
constexpr int NUMBER_TEXT_MAX = 64;

// A numeric picture longer than NUMERIC_DISPLAY_MAX - 1 characters.
constexpr int16_t FORM_ERR_PICTURE_TOO_LONG = 10;

// Buffer, picture and width of a field without FIELD_TEXT, from its int16_t
// (FIELD_INT) or double (FIELD_DOUBLE) value: 0, or -1 with form_error.
int16_t numeric_setup(FormField* f);

// The number text into the buffer (whose length stays), right-aligned, cut
// to fraction_digits after the point (none: no point); '*' everywhere when
// it does not fit.
void number_place(char* buffer, const char* text, int16_t fraction_digits);

// The display text of buffer through picture into dest, which holds
// NUMERIC_DISPLAY_MAX characters: 1 when the integer part fills every digit
// position of the picture (or overflows it), else 0.
int16_t numeric_format(char* dest, const char* buffer, const char* picture);

// Prepares the buffer for showing (decimal point, sign, zeros) and prints
// its display text at the field's place (window 0 = the active window).
void numeric_field_show(FormField* f, WindowHandle window, int16_t attr);

// Prints numeric_format of the buffer as it is; returns the format's result.
int16_t numeric_print(const FormField* f, WindowHandle window, int16_t attr);

// The numeric editor: the key that ended the edit, or 0 with form_error 7.
int16_t numeric_field_edit(Form* form, FormField* f);

// Stores the buffer into the caller's int16_t or double (nothing when the
// buffer holds no number, or the field has neither FIELD_INT nor FIELD_DOUBLE).
void numeric_store_back(const FormField* f);

// A pick-list choice into the buffer: fraction digits after the point (padded
// with '0'), integer digits right-aligned before it, blanks further left.
void numeric_place_choice(FormField* f, const char* choice);

} // namespace mk52
