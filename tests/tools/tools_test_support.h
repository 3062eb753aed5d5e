// What the mk52-prog tests share: a directory of their own, files in it,
// and the command run in-process with its output and status.
#pragma once

#include "engine/calc_state.h"
#include "engine/program_image.h"
#include "tools/prog_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace mk52::test {

struct CommandResult {
    int status;
    std::string out, err;
};

inline CommandResult run_prog(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = prog_command(args, out, err);
    return {status, out.str(), err.str()};
}

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A program file as the calculator saves it: the header and 256 steps.
inline std::string program_file_bytes(std::initializer_list<uint8_t> codes) {
    std::string bytes(reinterpret_cast<const char*>(MKC_HEADER), MKC_HEADER_SIZE);
    std::string steps(PROGRAM_SIZE, '\0');
    std::size_t i = 0;
    for (uint8_t c : codes)
        steps[i++] = static_cast<char>(c);
    return bytes + steps;
}

// Every test in an empty directory of its own.
struct InTempDirectory : ::testing::Test {
    std::filesystem::path old_dir, dir;
    void SetUp() override {
        old_dir = std::filesystem::current_path();
        char tmpl[] = "/tmp/mk52_tools_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }
};

} // namespace mk52::test
