// The worked examples of the README and of mk52(1), run as they are written:
// every `mk52 --keys` command shown there is run by the shell, one after the
// other in one directory (as a reader following them would, so a file or
// ППЗУ image one makes is there for the next), and must print exactly the
// lines the document shows under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace mk52 {
namespace {

struct Example {
    int line;            // in the document, for the failure message
    std::string command; // as a shell runs it, from the program's name on
    std::string shown;   // the lines under it
};

// A shell command in the README's form, `./build/mk52 ...`, or the man
// page's, `mk52 ...`, made to run the built program.
std::string with_built_program(const std::string& command, const std::string& name) {
    return std::string("'") + MK52_PROGRAM + "'" + command.substr(name.size());
}

// Indented blocks: "    $ ./build/mk52 ... --keys ..." and the indented
// lines after it, up to a blank line or the next command.
std::vector<Example> readme_examples(const std::string& path) {
    std::ifstream in(path);
    std::vector<Example> examples;
    std::string line;
    bool in_example = false;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string prompt = "    $ ./build/mk52 ";
        if (line.rfind(prompt, 0) == 0 && line.find("--keys") != std::string::npos) {
            examples.push_back({number, with_built_program(line.substr(6), "./build/mk52"), ""});
            in_example = true;
        } else if (in_example && line.rfind("    ", 0) == 0 && line.rfind("    $", 0) != 0) {
            examples.back().shown += line.substr(4) + "\n";
        } else {
            in_example = false;
        }
    }
    return examples;
}

// The man page's text of a line: its escapes for the characters a command
// holds.
std::string roff_text(std::string s) {
    const std::pair<const char*, const char*> escapes[] = {
        {"\\-", "-"}, {"\\e", "\\"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\&", ""}};
    for (const auto& [from, to] : escapes)
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos;
             at += std::strlen(to))
            s.replace(at, std::strlen(from), to);
    return s;
}

// In .nf/.fi blocks: "$ mk52 ... --keys ..." and the lines after it up to
// the next command or the block's end.
std::vector<Example> man_examples(const std::string& path) {
    std::ifstream in(path);
    std::vector<Example> examples;
    std::string line;
    bool in_example = false;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = roff_text(line);
        if (text.rfind("$ mk52 ", 0) == 0 && text.find("--keys") != std::string::npos) {
            examples.push_back({number, with_built_program(text.substr(2), "mk52"), ""});
            in_example = true;
        } else if (in_example && line.rfind(".", 0) != 0 && text.rfind("$", 0) != 0) {
            examples.back().shown += text + "\n";
        } else {
            in_example = false;
        }
    }
    return examples;
}

std::string run_in(const std::string& dir, const std::string& command, int& status) {
    const std::string shell = "cd '" + dir + "' && " + command + " </dev/null";
    FILE* out = popen(shell.c_str(), "r");
    std::string text;
    if (out == nullptr) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, n);
    status = pclose(out);
    return text;
}

void run_examples(const std::string& document, const std::vector<Example>& examples) {
    ASSERT_FALSE(examples.empty()) << "no mk52 --keys example found in " << document;
    char tmpl[] = "/tmp/mk52_examples_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    for (const Example& e : examples) {
        int status = -1;
        const std::string shown = run_in(tmpl, e.command, status);
        EXPECT_EQ(shown, e.shown) << document << ":" << e.line << ": " << e.command;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << document << ":" << e.line << ": status " << status;
    }
    std::filesystem::remove_all(tmpl);
}

TEST(DocumentedKeys, TheReadmeExamplesShowWhatTheProgramShows) {
    const std::string readme = std::string(MK52_SOURCE_DIR) + "/README.md";
    run_examples(readme, readme_examples(readme));
}

TEST(DocumentedKeys, TheManualPageExamplesShowWhatTheProgramShows) {
    const std::string man = std::string(MK52_SOURCE_DIR) + "/docs/mk52.1";
    run_examples(man, man_examples(man));
}

} // namespace
} // namespace mk52
