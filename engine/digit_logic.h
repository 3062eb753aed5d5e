// The digit-wise logical operations: the digits after the point of X and Y,
// combined position by position as 4-bit values, read back as a hexadecimal
// number.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr int DIGIT_TEXT_BUFFER = 20; // at most 19 characters and a zero

enum LogicOp : int { LOGIC_OR = 1, LOGIC_AND = 2, LOGIC_XOR = 3, LOGIC_INVERT = 4 };

// The digit text of v: its ten-digit general text without the sign, without
// the first character and without the first point ("8.1234" -> "1234",
// "5." -> ""). buffer must be all zero before; returns the text's length.
int mantissa_digits(double v, char (&buffer)[DIGIT_TEXT_BUFFER]);

// The characters of v's digit text as their distance from '0' (a digit
// 0..9, 'e' 53, '+' -5, '-' -3), the same as mantissa_digits gives, but
// computed from the exact binary value with integer arithmetic wherever the
// decimal exponent allows (from about 1e-13 to 1e22, and zero), by the text
// elsewhere. Returns the count.
int digit_cells(double v, int8_t (&cells)[DIGIT_TEXT_BUFFER]);

// sum of cells[i] * 16^(count-1-i); place values are unsigned 32-bit, so
// from the ninth digit from the right on they wrap to 0.
double hex_digits_value(const int8_t* cells, int count);

// The digits of x combined with those of y (y unused by invert, but its
// length counts).
double digit_logic(double x, double y, LogicOp op);

// The same by the text route alone: what digit_logic is held to.
double digit_logic_text(double x, double y, LogicOp op);

} // namespace mk52
