// A small writer of WebAssembly's binary form: the instructions the program
// compiler uses, with the block labels it opens kept on a stack, so that a
// branch names its label and the writer works out the depth.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace mk52::wasm {

enum Op : uint8_t {
    UNREACHABLE = 0x00,
    BLOCK = 0x02,
    LOOP = 0x03,
    IF = 0x04,
    ELSE = 0x05,
    END = 0x0B,
    BR = 0x0C,
    BR_IF = 0x0D,
    BR_TABLE = 0x0E,
    RETURN = 0x0F,
    CALL = 0x10,
    SELECT = 0x1B,
    LOCAL_GET = 0x20,
    LOCAL_SET = 0x21,
    LOCAL_TEE = 0x22,
    I32_LOAD = 0x28,
    I64_LOAD = 0x29,
    F64_LOAD = 0x2B,
    I32_LOAD16_S = 0x2E,
    I32_LOAD16_U = 0x2F,
    I64_STORE = 0x37,
    F64_STORE = 0x39,
    I32_STORE16 = 0x3B,
    I32_CONST = 0x41,
    I64_CONST = 0x42,
    F64_CONST = 0x44,
    I32_EQZ = 0x45,
    I32_EQ = 0x46,
    I32_NE = 0x47,
    I32_LT_S = 0x48,
    I32_LT_U = 0x49,
    I32_GT_S = 0x4A,
    I32_GT_U = 0x4B,
    I32_GE_U = 0x4F,
    I32_LE_S = 0x4C,
    I32_GE_S = 0x4E,
    I64_EQZ = 0x50,
    F64_EQ = 0x61,
    F64_NE = 0x62,
    F64_LT = 0x63,
    F64_GT = 0x64,
    F64_LE = 0x65,
    F64_GE = 0x66,
    I32_ADD = 0x6A,
    I32_SUB = 0x6B,
    I32_AND = 0x71,
    I32_OR = 0x72,
    I32_SHL = 0x74,
    I64_ADD = 0x7C,
    I64_SUB = 0x7D,
    F64_ABS = 0x99,
    F64_NEG = 0x9A,
    F64_FLOOR = 0x9C,
    F64_SQRT = 0x9F,
    F64_ADD = 0xA0,
    F64_SUB = 0xA1,
    F64_MUL = 0xA2,
    F64_DIV = 0xA3,
    I32_TRUNC_F64_S = 0xAA,
    F64_CONVERT_I32_S = 0xB7,
};

constexpr uint8_t TYPE_I32 = 0x7F;
constexpr uint8_t TYPE_I64 = 0x7E;
constexpr uint8_t TYPE_F64 = 0x7C;
constexpr uint8_t BLOCK_VOID = 0x40;

class Writer {
  public:
    std::vector<uint8_t> bytes;

    void byte(uint8_t b) { bytes.push_back(b); }
    void u32(uint32_t v) {
        do {
            uint8_t b = v & 0x7F;
            v >>= 7;
            if (v != 0) b |= 0x80;
            byte(b);
        } while (v != 0);
    }
    void s64(int64_t v) {
        for (;;) {
            const uint8_t b = v & 0x7F;
            v >>= 7; // arithmetic: the sign stays
            const bool done = (v == 0 && (b & 0x40) == 0) || (v == -1 && (b & 0x40) != 0);
            byte(done ? b : static_cast<uint8_t>(b | 0x80));
            if (done) return;
        }
    }
    void append(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    // A section or a function body: its size, then its bytes.
    void sized(const Writer& inner) {
        u32(static_cast<uint32_t>(inner.bytes.size()));
        append(inner.bytes);
    }
    void name(const char* text) {
        const uint32_t n = static_cast<uint32_t>(std::strlen(text));
        u32(n);
        for (uint32_t i = 0; i < n; ++i)
            byte(static_cast<uint8_t>(text[i]));
    }
};

// Labels the code's branches name: any int; each open block, loop or if
// carries one (NO_LABEL for those nothing branches to by name).
constexpr int NO_LABEL = -1000000;

// Instructions of one function body.
class Code : public Writer {
  public:
    void op(Op o) { byte(o); }
    void i32(int32_t v) {
        op(I32_CONST);
        s64(v);
    }
    void i64(int64_t v) {
        op(I64_CONST);
        s64(v);
    }
    void f64(double v) {
        op(F64_CONST);
        uint8_t b[8];
        std::memcpy(b, &v, 8);
        for (uint8_t c : b)
            byte(c);
    }
    void get(uint32_t local) {
        op(LOCAL_GET);
        u32(local);
    }
    void set(uint32_t local) {
        op(LOCAL_SET);
        u32(local);
    }
    void tee(uint32_t local) {
        op(LOCAL_TEE);
        u32(local);
    }
    // A load or store: align as a power of two, then the constant offset.
    void mem(Op o, uint32_t align, uint32_t offset) {
        op(o);
        u32(align);
        u32(offset);
    }
    void call(uint32_t function) {
        op(CALL);
        u32(function);
    }
    void open(Op kind, int label) {
        op(kind);
        byte(BLOCK_VOID);
        labels_.push_back(label);
    }
    void close() {
        op(END);
        labels_.pop_back();
    }
    // An if's else: the same label stays open.
    void otherwise() { op(ELSE); }
    // Depth of the innermost open label of that name, -1 when none is open.
    int depth(int label) const {
        for (size_t i = labels_.size(); i-- > 0;)
            if (labels_[i] == label) return static_cast<int>(labels_.size() - 1 - i);
        return -1;
    }
    bool is_open(int label) const { return depth(label) >= 0; }
    void br(int label) {
        op(BR);
        u32(static_cast<uint32_t>(depth(label)));
    }
    void br_if(int label) {
        op(BR_IF);
        u32(static_cast<uint32_t>(depth(label)));
    }
    void br_table(const std::vector<int>& targets, int otherwise_label) {
        op(BR_TABLE);
        u32(static_cast<uint32_t>(targets.size()));
        for (int t : targets)
            u32(static_cast<uint32_t>(depth(t)));
        u32(static_cast<uint32_t>(depth(otherwise_label)));
    }

  private:
    std::vector<int> labels_;
};

} // namespace mk52::wasm
