/*
 * Wraps pow, exp, sin, cos and tan so that domain errors and overflow print a message. Each
 * wrapper detects its own cases and passes them to report, where math_error_handler may replace
 * the result before it is returned. Infinite or NaN arguments to pow and exp go through
 * unreported.
 */
#include "engine/math_error.h"

#include "platform/stdout.h"

#include <cmath>

namespace mk52 {

int math_error_handler(MathError& e) {
    switch (e.kind) {
    case MATH_DOMAIN:
        stdout_printf("Special: using absolute value: %s: DOMAIN error\n", e.name);
        break;
    case MATH_OVERFLOW:
        stdout_printf("\aПереполнение при выполнении функции: %s:\n", e.name);
        // The only case that changes the result: report hands this 0 back in place of the
        // infinity.
        e.result = 0.0;
        break;
    default: // singularity, underflow, loss of precision: the routine's result stands
        break;
    }
    return 1;
}

namespace {

double report(int kind, const char* name, double a1, double a2, double result) {
    MathError e{kind, name, a1, a2, result};
    math_error_handler(e);
    return e.result;
}

// Either sign counts: pow(-10, 309) gives minus infinity.
bool overflowed(double result) {
    return std::isinf(result);
}

} // namespace

double checked_pow(double base, double exponent) {
    bool finite_args = std::isfinite(base) && std::isfinite(exponent);
    double r;
    if (finite_args && base < 0.0 && exponent != std::trunc(exponent)) {
        // pow(-4, 0.5) is computed as pow(4, 0.5) = 2. The result still meets the overflow test
        // below, so both messages can appear.
        r = report(MATH_DOMAIN, "pow", base, exponent, std::pow(-base, exponent));
    } else {
        r = std::pow(base, exponent);
        // Returns early to keep the infinity, which the overflow test would turn into 0.
        if (finite_args && base == 0.0 && exponent < 0.0)
            return report(MATH_SINGULARITY, "pow", base, exponent, r);
    }
    if (finite_args && overflowed(r)) return report(MATH_OVERFLOW, "pow", base, exponent, r);
    return r;
}

double checked_exp(double v) {
    double r = std::exp(v);
    // exp(710) overflows and becomes 0, while exp of infinity is rightly infinite and stays so.
    if (std::isfinite(v) && overflowed(r)) return report(MATH_OVERFLOW, "exp", v, 0.0, r);
    return r;
}

namespace {

double checked_trig(double (*f)(double), const char* name, double v) {
    // The NaN stands, as the handler leaves domain results unchanged.
    if (std::isinf(v)) return report(MATH_DOMAIN, name, v, 0.0, std::nan(""));
    return f(v);
}

} // namespace

double checked_sin(double v) {
    return checked_trig([](double a) { return std::sin(a); }, "sin", v);
}
double checked_cos(double v) {
    return checked_trig([](double a) { return std::cos(a); }, "cos", v);
}
double checked_tan(double v) {
    return checked_trig([](double a) { return std::tan(a); }, "tan", v);
}

} // namespace mk52
