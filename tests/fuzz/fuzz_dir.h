// Running one fuzz input inside the private scratch directory: programs that
// use names relative to the current directory ("PPZU.MKL", program files)
// find their files there, and libFuzzer's own relative paths still work
// once the input is done.
#pragma once

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <filesystem>
#include <unistd.h>

namespace mk52 {

struct InScratchDir {
    char before[4096];
    InScratchDir() {
        FUZZ_CHECK(getcwd(before, sizeof before) != nullptr);
        FUZZ_CHECK(chdir(fuzz_scratch_dir().c_str()) == 0);
        clear();
    }
    ~InScratchDir() {
        clear();
        FUZZ_CHECK(chdir(before) == 0);
    }
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;
    static void clear() {
        for (const auto& e : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(e.path());
    }
};

} // namespace mk52
