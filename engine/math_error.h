// The maths error handler and the checked maths calls that feed it. The C
// library on this system has no hook for its range and domain errors, so the
// calls below detect those cases themselves and hand a record to the handler,
// which prints its line to the standard output and decides the result.
#pragma once

namespace mk52 {

enum MathErrorKind : int {
    MATH_DOMAIN = 1,
    MATH_SINGULARITY = 2,
    MATH_OVERFLOW = 3,
    MATH_UNDERFLOW = 4,
    MATH_TOTAL_LOSS = 5,
    MATH_PARTIAL_LOSS = 6,
};

struct MathError {
    int kind;         // a MathErrorKind
    const char* name; // the maths routine's own name: "pow", "exp", "sin", ...
    double arg1;
    double arg2;
    double result; // what the routine returns; the handler may replace it
};

// Domain: "Special: using absolute value: <name>: DOMAIN error" and a new
// line. Overflow: BEL, "Переполнение при выполнении функции: <name>:" and a
// new line, result 0.0. Every other kind silently. Always answers handled
// (nonzero).
int math_error_handler(MathError& e);

// base raised to exponent. A negative base with a fractional exponent is a
// domain error; the handler's line says the absolute value is used, and so it
// is: the result is |base| raised to exponent. A finite pair whose result
// overflows gives 0.0 after the overflow line. 0 to a negative power is a
// singularity: silently the library's infinity.
double checked_pow(double base, double exponent);

// e raised to v; overflow as for checked_pow.
double checked_exp(double v);

// Sine, cosine and tangent of radians; an infinite argument is a domain error
// reported under the routine's name, and the result is NaN.
double checked_sin(double v);
double checked_cos(double v);
double checked_tan(double v);

} // namespace mk52
