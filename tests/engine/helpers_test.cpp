// Angle units, the sexagesimal conversions, digit logic, the maths error
// handler and the random numbers.
#include "engine/angles.h"
#include "engine/digit_logic.h"
#include "engine/math_error.h"
#include "engine/powers_of_ten.h"
#include "engine_test_support.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace mk52 {
namespace {

using test::EngineTest;
using test::fresh;
using test::key;

constexpr double INF = std::numeric_limits<double>::infinity();

TEST_F(EngineTest, TwelveDigitPiShowsInTheConversions) {
    // The exact pi would give 90 and 100; the calculator's pi leaves a residue.
    CalcState s = fresh();
    s.angle_mode = ANGLE_DEGREES;
    s.x = 1;
    key(s, 0x19);
    EXPECT_NEAR(s.x, 89.999999999994, 1e-12);
    EXPECT_GT(std::fabs(s.x - 90.0), 1e-12);
    s = fresh();
    s.angle_mode = ANGLE_GRADS;
    s.x = 1;
    key(s, 0x19);
    EXPECT_NEAR(s.x, 99.999999999993, 1e-12);
    s = fresh();
    s.angle_mode = ANGLE_DEGREES;
    s.x = 30;
    key(s, 0x1C);
    EXPECT_NEAR(s.x, 0.50000000000003, 1e-14);
    EXPECT_NE(s.x, 0.5);
}

TEST_F(EngineTest, AngleConversionsInPlace) {
    struct Case {
        int16_t mode;
        double in, radians;
    };
    const Case cases[] = {
        {ANGLE_RADIANS, 2, 2},
        {ANGLE_GRADS, 200, 200 * PI_CONSTANT / 200},
        {ANGLE_DEGREES, 180, 180 * PI_CONSTANT / 180},
        {5, 2, 2},
        {-1, 2, 2},
    };
    for (const Case& c : cases) {
        CalcState s = fresh();
        s.angle_mode = c.mode;
        s.x = c.in;
        angle_to_radians(s);
        EXPECT_EQ(s.x, c.radians) << c.mode;
        radians_to_angle(s);
        EXPECT_NEAR(s.x, c.in, 1e-12) << c.mode;
    }
}

TEST_F(EngineTest, TangentPoleLeavesTheConvertedValue) {
    CalcState s = fresh();
    s.angle_mode = ANGLE_GRADS;
    s.x = 100; // 100 * pi / 200 is exactly pi / 2
    EXPECT_EQ(key(s, 0x1E), STEP_TAN_POLE);
    EXPECT_EQ(s.x, 100 * PI_CONSTANT / 200);
    s.x = INF; // no tangent of infinity either
    EXPECT_EQ(key(s, 0x1E), STEP_TAN_POLE);
}

TEST(Sexagesimal, Conversions) {
    EXPECT_NEAR(dm_to_degrees(1.30), 1.5, 1e-12);
    EXPECT_EQ(dm_to_degrees(1.60), ANGLE_ERROR);
    EXPECT_NEAR(dm_to_degrees(-1.5), -2 + 50.0 / 60, 1e-12); // degrees rounded down
    EXPECT_NEAR(dms_to_degrees(1.3045), 1.5125, 1e-12);
    EXPECT_EQ(dms_to_degrees(1.6), ANGLE_ERROR);
    EXPECT_EQ(dms_to_degrees(1.3075), ANGLE_ERROR); // 75 seconds
    EXPECT_NEAR(degrees_to_dms(1.5125), 1.3045, 1e-12);
    EXPECT_NEAR(degrees_to_dm(1.5), 1.3, 1e-12);
    EXPECT_NEAR(degrees_to_dm(-1.5), -2 + 0.30, 1e-12);
    EXPECT_TRUE(std::isnan(dm_to_degrees(INF)));
}

std::string digits_of(double v) {
    char buf[DIGIT_TEXT_BUFFER] = {};
    int n = mantissa_digits(v, buf);
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size()));
    return buf;
}

TEST(DigitLogic, MantissaDigits) {
    EXPECT_EQ(digits_of(8.1234), "1234");
    EXPECT_EQ(digits_of(-8.5), "5");
    EXPECT_EQ(digits_of(5), "");
    EXPECT_EQ(digits_of(0.5), "5");
    EXPECT_EQ(digits_of(0.05), "e-002");
    EXPECT_EQ(digits_of(-12345000000.0), "2345e+010");
    EXPECT_EQ(digits_of(std::nan("")), "an");
}

TEST(DigitLogic, HexDigitsValue) {
    const int8_t a[] = {1, 2, 3, 4};
    EXPECT_EQ(hex_digits_value(a, 4), 4660.0);
    const int8_t z[] = {1, 0, 0};
    EXPECT_EQ(hex_digits_value(z, 3), 256.0);
    // The ninth digit from the right has a place value that wraps to 0.
    const int8_t nine[] = {7, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(hex_digits_value(nine, 9), 1.0);
    const int8_t eight[] = {7, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(hex_digits_value(eight, 8), 7.0 * 268435456.0 + 1);
    const int8_t sign[] = {53, -3};
    EXPECT_EQ(hex_digits_value(sign, 2), 53.0 * 16 - 3);
    EXPECT_EQ(hex_digits_value(a, 0), 0.0);
}

TEST_F(EngineTest, DigitLogicCodes) {
    struct Case {
        uint8_t code;
        double x, y, result;
    };
    const Case cases[] = {
        {0x38, 8.1234, 8.4321, 21301}, // 1234 or 4321 = 0x5335
        {0x37, 8.101, 8.11, 256},      // digits 1 0 0: every cell counts
        {0x37, 5, 8.123, 0},           // empty text against three digits
        {0x39, 8.5, 8.3, 6},
        {0x3A, 8.1, 8.123, 3839},    // 14 15 15: past X's text becomes 15
        {0x3A, 0.05, 0.05, 3747837}, // e - 0 0 2: the letter and sign cells too
    };
    for (const Case& c : cases) {
        CalcState s = fresh();
        s.x = c.x;
        s.y = c.y;
        s.z = 9;
        EXPECT_EQ(key(s, c.code), STEP_OK);
        EXPECT_EQ(s.x, c.result) << std::hex << int(c.code) << std::dec << " " << c.x << " " << c.y;
        EXPECT_EQ(s.x1, c.x);
        EXPECT_EQ(s.y, c.y); // no drop
        EXPECT_EQ(s.z, 9.0);
    }
}

// The integer route to the digits against the text route it replaced, on
// edge values (ties to even at the tenth digit, rounding that carries into a
// new exponent, both ends of fixed-point, the ends of the integer range,
// subnormals, NaN, the infinities, signed zeros), the edges of the short
// route for eight-decimal values and small whole numbers, and random values
// of every kind: the cells and all four operations on every pair, bit for
// bit.
TEST(DigitLogic, IntegerRouteMatchesTheTextRoute) {
    std::vector<double> values = {
        0.0,
        -0.0,
        8.1234,
        8.5678,
        -8.5,
        5,
        0.5,
        0.05,
        0.1,
        0.09999999999995,
        0.099999999999949,
        1 + std::ldexp(1.0, -11), // 1.00048828125: a tie at the eleventh digit
        1 + 3 * std::ldexp(1.0, -11),
        12345678905.0, // ties on integers
        12345678915.0,
        12345678925.0,
        9.9999999995,
        9.99999999949999,
        9999999999.0,
        9999999999.5,
        9999999999.4,
        10000000000.0,
        1e10 - 0.5,
        123456789.123,
        4294967295.0,
        1e-13,
        9.99999999999e-14,
        1.1e-13,
        1e-14,
        1e22,
        9.9999999999e22,
        1e23,
        std::ldexp(1.0, 52),
        std::ldexp(1.0, 53) + 2,
        std::ldexp(1.0, -44),
        std::ldexp(1.0, 75),
        std::ldexp(1.0, 76),
        1e300,
        1e-300,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::quiet_NaN(),
        INF,
        -INF,
        // Eight decimals against nine, and a·10^8 off a whole number by
        // about 0.039, 0.041, 0.045, 0.05 and 0.055 either way: the short
        // route's bound of 0.04 and the ties and roundings past it.
        8.12345678,
        8.123456789,
        1.00000001,
        1.000000001,
        8.12345678039,
        8.12345678041,
        8.12345678045,
        8.1234567805,
        8.12345678055,
        8.12345677961,
        8.12345677959,
        8.12345677955,
        8.1234567795,
        8.12345677945,
        -8.12345678041,
        -8.12345678055,
        // Near 10, where the rounding carries into an eleventh digit.
        9.99999999,
        9.999999999,
        9.9999999996,
        9.9999999994,
        9.99999999996,
        -9.9999999996,
        std::nextafter(10.0, 0.0),
        std::nextafter(10.0, 11.0),
        10.00000001,
        // Just below and above 1.
        std::nextafter(1.0, 0.0),
        std::nextafter(1.0, 2.0),
        0.99999999996,
        0.9999999999,
        1.00000000004,
        -1.00000000004,
        // The ends of the small whole numbers and of the one-look-up results.
        9,
        10,
        11,
        9999,
        10000,
        10001,
        99999999,
        100000000,
        100000001,
        1e8 - 0.5,
        -10000,
    };
    std::mt19937_64 rng(20261225);
    for (int i = 0; i < 3000; ++i) {
        double v = 0;
        switch (i % 6) {
        case 0: { // any bits
            const uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        case 1: // 8.dddd and the like
            v = static_cast<double>(rng() % 100000) / 10000.0 + static_cast<double>(rng() % 10);
            break;
        case 2: // eleven or twelve digits: rounding at the tenth
            v = static_cast<double>(rng() % 1000000000000ull) / std::pow(10.0, rng() % 20);
            break;
        case 4: // whole numbers, as the logic codes give
            v = static_cast<double>(rng() % (rng() % 2 ? 0x100000000ull : 100000000000ull));
            break;
        case 3: // eleven digits over a small power of two: exact ties at the tenth
            v = static_cast<double>(rng() % 100000000000ull) /
                static_cast<double>(1u << (rng() % 12));
            break;
        default: // a wide range of magnitudes
            v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150);
            break;
        }
        values.push_back(rng() % 2 ? v : -v);
    }
    // Eight-decimal values as keyed in, shifted by up to 1e-9 either way: a·10^8
    // lands anywhere within 0.1 of a whole number, on both sides of the bound.
    for (int i = 0; i < 600; ++i) {
        const double keyed =
            static_cast<double>(1 + rng() % 9) + static_cast<double>(rng() % 100000000) / 1e8;
        const double shift = (static_cast<double>(rng() % 2000001) - 1000000.0) * 1e-15;
        const double v = keyed + shift;
        values.push_back(rng() % 4 ? v : -v);
    }
    auto bits_of = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (double v : values) {
        char text[DIGIT_TEXT_BUFFER] = {};
        const int tn = mantissa_digits(v, text);
        int8_t cells[DIGIT_TEXT_BUFFER];
        const int cn = digit_cells(v, cells);
        ASSERT_EQ(cn, tn) << std::hexfloat << v;
        for (int i = 0; i < tn; ++i)
            ASSERT_EQ(cells[i], text[i] - '0') << std::hexfloat << v << " cell " << i;
    }
    // Every pair is too many; each value against its neighbours and a few
    // random ones.
    for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j : {i, (i + 1) % values.size(), static_cast<size_t>(rng() % values.size())}) {
            for (LogicOp op : {LOGIC_OR, LOGIC_AND, LOGIC_XOR, LOGIC_INVERT}) {
                const double x = values[i], y = values[j];
                ASSERT_EQ(bits_of(digit_logic(x, y, op)), bits_of(digit_logic_text(x, y, op)))
                    << std::hexfloat << x << " " << y << " op " << op;
            }
        }
    }
}

TEST(PowersOfTen, AreTheDoublesPowGives) {
    // The run loops' number entry stands on this: a table entry for the call.
    for (int k = 0; k < EXACT_POWERS_OF_TEN; ++k)
        EXPECT_EQ(POWERS_OF_TEN[k], std::pow(10.0, k)) << k;
}

const char OVERFLOW_PREFIX[] =
    "\a\u041f\u0435\u0440\u0435\u043f\u043e\u043b\u043d\u0435\u043d\u0438\u0435 "
    "\u043f\u0440\u0438 \u0432\u044b\u043f\u043e\u043b\u043d\u0435\u043d\u0438\u0438 "
    "\u0444\u0443\u043d\u043a\u0446\u0438\u0438: ";

TEST_F(EngineTest, OverflowLineAndZeroResult) {
    struct Case {
        uint8_t code;
        double x, y;
        const char* name;
    };
    const Case cases[] = {
        {0x16, 1000, 0, "exp"},
        {0x15, 400, 0, "pow"},
        {0x24, 10, 400, "pow"}, // 10 to the power 400
        {0x24, -10, 401, "pow"},
    };
    for (const Case& c : cases) {
        host_.out.clear();
        CalcState s = fresh();
        s.x = c.x;
        s.y = c.y;
        EXPECT_EQ(key(s, c.code), STEP_OK);
        EXPECT_EQ(s.x, 0.0);
        EXPECT_EQ(stdout_text(), std::string(OVERFLOW_PREFIX) + c.name + ":\n");
    }
}

TEST_F(EngineTest, NegativeBaseWithFractionalExponent) {
    CalcState s = fresh();
    s.x = -8; // base
    s.y = 0.5;
    EXPECT_EQ(key(s, 0x24), STEP_OK);
    EXPECT_EQ(stdout_text(), "Special: using absolute value: pow: DOMAIN error\n");
    EXPECT_DOUBLE_EQ(s.x, std::sqrt(8.0));

    // An integral exponent is no error.
    host_.out.clear();
    s = fresh();
    s.x = -2;
    s.y = 3;
    key(s, 0x24);
    EXPECT_EQ(s.x, -8.0);
    EXPECT_EQ(stdout_text(), "");
}

TEST_F(EngineTest, SilentMathsCases) {
    CalcState s = fresh();
    s.x = -1000;
    key(s, 0x16); // underflow
    EXPECT_EQ(s.x, 0.0);
    s.x = 0;
    s.y = -1;
    key(s, 0x24); // 0 to a negative power: a singularity, infinity stands
    EXPECT_EQ(s.x, INF);
    s.x = INF;
    key(s, 0x16); // already infinite: nothing overflowed
    EXPECT_EQ(s.x, INF);
    EXPECT_EQ(stdout_text(), "");
}

TEST_F(EngineTest, TrigonometryOfInfinityIsADomainError) {
    CalcState s = fresh();
    s.x = INF;
    key(s, 0x1C);
    EXPECT_TRUE(std::isnan(s.x));
    EXPECT_EQ(stdout_text(), "Special: using absolute value: sin: DOMAIN error\n");
}

TEST_F(EngineTest, HandlerKinds) {
    for (int kind : {MATH_SINGULARITY, MATH_UNDERFLOW, MATH_TOTAL_LOSS, MATH_PARTIAL_LOSS}) {
        MathError e{kind, "tan", 1, 0, 2.5};
        EXPECT_NE(math_error_handler(e), 0);
        EXPECT_EQ(e.result, 2.5);
    }
    EXPECT_EQ(stdout_text(), "");
    MathError d{MATH_DOMAIN, "pow", -1, 0.5, 7};
    EXPECT_NE(math_error_handler(d), 0);
    EXPECT_EQ(d.result, 7.0);
    MathError o{MATH_OVERFLOW, "cos", 1, 0, INF};
    EXPECT_NE(math_error_handler(o), 0);
    EXPECT_EQ(o.result, 0.0);
    EXPECT_EQ(stdout_text(), "Special: using absolute value: pow: DOMAIN error\n" +
                                 std::string(OVERFLOW_PREFIX) + "cos:\n");
}

TEST_F(EngineTest, RandomSequenceFromTheFixedSeed) {
    const double expected[] = {0.0042, 0.8468, 0.6335, 0.6501, 0.917};
    for (double e : expected)
        EXPECT_DOUBLE_EQ(random_next(), e);
    random_reset();
    CalcState s = fresh();
    s.x = 5;
    key(s, 0x3B);
    EXPECT_EQ(s.x, 0.0042);
    EXPECT_EQ(s.x1, 5.0);
    for (int i = 0; i < 100000; ++i) {
        double v = random_next();
        ASSERT_TRUE(v >= 0.0001 && v <= 1.0) << v;
    }
}

} // namespace
} // namespace mk52
