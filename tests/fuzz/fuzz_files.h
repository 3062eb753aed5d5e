// Whole-file reads and writes for the fuzz targets' checks. A file the check
// cannot read or write is a broken property, never an empty file: it stops
// the run there rather than let a later comparison fail for the wrong reason.
#pragma once

#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mk52 {

inline std::vector<uint8_t> fuzz_read_file(const std::string& name) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(name.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    FUZZ_CHECK(!failed);
    return out;
}

// False when the file cannot be created (a name that leads nowhere may be
// what the target tries); a write that fails once it is open stops the run.
inline bool fuzz_try_write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector may hold no buffer at all: write nothing then.
    if (!bytes.empty()) FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    FUZZ_CHECK(std::fclose(f) == 0);
    return true;
}

inline void fuzz_write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FUZZ_CHECK(fuzz_try_write_file(name, bytes));
}

} // namespace mk52
