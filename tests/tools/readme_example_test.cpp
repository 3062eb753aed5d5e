// The README's example of mk52-prog, as it stands there: its listing is
// built, and every command shown gives exactly the output shown.
#include "tools_test_support.h"

#include <sstream>

namespace mk52::test {
namespace {

constexpr const char* EXAMPLE_HEADING = "### An example: x² + p·x + q = 0";

// The indented blocks of the section under heading, without their
// indentation.
std::vector<std::vector<std::string>> example_blocks(const std::string& heading = EXAMPLE_HEADING) {
    std::istringstream readme(file_text(MK52_SOURCE_DIR "/README.md"));
    std::vector<std::vector<std::string>> blocks;
    bool inside = false, in_block = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == heading) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("#", 0) == 0) break; // the next section
        const bool indented = line.rfind("    ", 0) == 0;
        if (indented && !in_block) blocks.emplace_back();
        if (indented) blocks.back().push_back(line.substr(4));
        in_block = indented;
    }
    return blocks;
}

std::vector<std::string> words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

using ReadmeExample = InTempDirectory;

TEST_F(ReadmeExample, EveryCommandGivesWhatTheReadmeShows) {
    const auto blocks = example_blocks();
    ASSERT_GE(blocks.size(), 4u);
    // The first block is the listing as a person types it.
    std::string listing;
    for (const std::string& line : blocks[0])
        listing += line + "\n";
    write_text("quad.lst", listing);

    int commands = 0;
    for (const auto& block : blocks) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block[i].rfind("$ ", 0) != 0) continue;
            std::vector<std::string> args = words(block[i].substr(2));
            ASSERT_EQ(args[0], "./build/mk52-prog") << block[i];
            args.erase(args.begin());
            std::string shown;
            for (std::size_t j = i + 1; j < block.size() && block[j].rfind("$ ", 0) != 0; ++j)
                shown += block[j] + "\n";
            const CommandResult r = run_prog(args);
            EXPECT_EQ(r.status, 0) << block[i] << "\n" << r.err;
            EXPECT_EQ(r.out, shown) << block[i];
            ++commands;
        }
    }
    EXPECT_EQ(commands, 4);
}

// The sections on runs that go on and on links: their commands, run beside
// the examples, print what they show; "..." stands for lines left out.
TEST_F(ReadmeExample, StatesInputsAndLinks) {
    std::filesystem::create_directory_symlink(MK52_SOURCE_DIR "/examples", "examples");
    int commands = 0;
    for (const char* heading :
         {"### Runs that go on: states and inputs", "### A program as a link"}) {
        for (const auto& block : example_blocks(heading)) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                if (block[i].rfind("$ ", 0) != 0) continue;
                std::vector<std::string> args = words(block[i].substr(2));
                ASSERT_EQ(args[0], "./build/mk52-prog") << block[i];
                args.erase(args.begin());
                const CommandResult r = run_prog(args);
                // 2 for a piece that ends at its step limit.
                EXPECT_EQ(r.status, r.out.find("limit:") != std::string::npos ? 2 : 0)
                    << block[i] << "\n"
                    << r.err;
                // Each line shown comes, in order, after the one before; with
                // no "..." nothing else comes between them.
                std::size_t at = 0;
                bool gap = false;
                for (std::size_t j = i + 1; j < block.size() && block[j].rfind("$ ", 0) != 0; ++j) {
                    if (block[j] == "...") {
                        gap = true;
                        continue;
                    }
                    const std::size_t found = r.out.find(block[j] + "\n", at);
                    ASSERT_NE(found, std::string::npos) << block[i] << "\n" << block[j];
                    if (!gap) {
                        EXPECT_EQ(found, at) << block[i] << "\n" << block[j];
                    }
                    at = found + block[j].size() + 1;
                }
                if (!gap) {
                    EXPECT_EQ(at, r.out.size()) << block[i];
                }
                ++commands;
            }
        }
    }
    EXPECT_EQ(commands, 4);
}

} // namespace
} // namespace mk52::test
