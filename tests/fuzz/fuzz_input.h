// Reading a fuzzer's bytes as typed values. Every take_ function gives a
// value for any input: past the end of the data it reads zeros, so a target
// never has to check the length itself.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace mk52 {

struct FuzzInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

inline FuzzInput fuzz_input(const uint8_t* data, size_t size) {
    return FuzzInput{data, size, 0};
}

inline size_t fuzz_left(const FuzzInput& in) {
    return in.size - in.pos;
}

inline uint8_t take_u8(FuzzInput& in) {
    return in.pos < in.size ? in.data[in.pos++] : 0;
}

inline uint16_t take_u16(FuzzInput& in) {
    uint16_t lo = take_u8(in);
    return static_cast<uint16_t>(lo | (take_u8(in) << 8));
}

inline uint32_t take_u32(FuzzInput& in) {
    uint32_t lo = take_u16(in);
    return lo | (static_cast<uint32_t>(take_u16(in)) << 16);
}

inline uint64_t take_u64(FuzzInput& in) {
    uint64_t lo = take_u32(in);
    return lo | (static_cast<uint64_t>(take_u32(in)) << 32);
}

// Copies up to count bytes (fewer when the data ends); returns how many.
inline size_t take_bytes(FuzzInput& in, void* out, size_t count) {
    size_t n = count < fuzz_left(in) ? count : fuzz_left(in);
    if (n > 0) std::memcpy(out, in.data + in.pos, n);
    in.pos += n;
    return n;
}

// A double that is often one of the values where number code breaks: NaN,
// the infinities, the ends of the range, denormals, negative zero, integers
// near the program-memory and address limits, ППЗУ-style addresses. Raw bit
// patterns cover everything else.
inline double take_double(FuzzInput& in) {
    static const double special[] = {
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        std::numeric_limits<double>::denorm_min(),
        -0.0,
        1e100,
        -1e100,
        9.9999999995e99,
        1e10,
        9999999999.5,
        1e16,
        9007199254740993.0,
        65535.0,
        65536.0,
        -65537.0,
        255.0,
        256.0,
        254.999999,
        0.5,
        -0.5,
        59.99,
        1e-300,
        4294967296.0,
        2147483648.0,
        2147483647.0,
        -2147483648.0,
        -2147483649.0,
        10012004.0,
        19999255.0,
        10000000.5,
        1.23456789e-5,
    };
    constexpr size_t special_count = sizeof special / sizeof special[0];
    uint8_t kind = take_u8(in);
    switch (kind % 8) {
    case 0:
    case 1: {
        uint64_t bits = take_u64(in);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    case 2:
        return special[take_u8(in) % special_count];
    case 3:
        return static_cast<int16_t>(take_u16(in)) / 100.0;
    case 4: // 1AAAANNN
        return 10000000.0 + (take_u16(in) % 10000) * 1000.0 + take_u16(in) % 1000;
    case 5:
        return static_cast<int8_t>(take_u8(in));
    case 6:
        return static_cast<int32_t>(take_u32(in)) *
               std::pow(10.0, static_cast<int8_t>(take_u8(in)) % 20);
    default:
        return take_u8(in) % 16;
    }
}

// Bitwise equality, except that any two NaNs count as equal: their payloads
// are not part of a result.
inline bool same_double(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

} // namespace mk52
