// A private directory for the files a fuzz target writes, made once per
// process and removed when the process ends, so replays and fuzzing runs
// leave nothing behind in /tmp.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mk52 {

inline const std::string& fuzz_scratch_dir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/mk52-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        static std::string made;
        made = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return made;
    }();
    return dir;
}

} // namespace mk52
