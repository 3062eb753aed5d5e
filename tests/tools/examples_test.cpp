// Every example program: its header says what it is, how to run it and what
// it gives, and each of its "; check:" lines holds: the listing is built,
// the program file run with the options given, and the results compared
// as the calculator displays them.
//
//     ; check: OPTIONS => KEY=VALUE ...
//
// KEY is X, Y, Z, T, R0 ... Rf (the number as the display shows it),
// display, end, pc (three digits) or displays (the display at every stop,
// comma-separated, for a run with --input).
#include "engine/number_text.h"
#include "tools/json_read.h"
#include "tools/listing_write.h"
#include "tools_test_support.h"

#include <algorithm>

namespace mk52::test {
namespace {

const std::filesystem::path EXAMPLES = MK52_SOURCE_DIR "/examples";

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string shown(const JsonValue& v) {
    if (v.kind == JsonValue::Kind::String) return v.text; // INF, -INF, NAN
    char text[NUMBER_TEXT_SIZE];
    format_display_number(v.number, text);
    return text;
}

const JsonValue* member(const JsonValue& object, const std::string& key) {
    for (std::size_t i = 0; i < object.keys.size(); ++i)
        if (object.keys[i] == key) return &object.items[i];
    return nullptr;
}

// The value KEY names in one run's JSON line, as the check writes it.
std::string value_of(const JsonValue& run, const std::string& key) {
    static const std::string STACK = "XYZT";
    if (key.size() == 1 && STACK.find(key[0]) != std::string::npos)
        return shown(*member(run, std::string(1, static_cast<char>(key[0] - 'A' + 'a'))));
    if (key.size() == 2 && key[0] == 'R') {
        const std::string names = "0123456789abcdef";
        const std::size_t r = names.find(key[1]);
        if (r != std::string::npos) return shown(member(run, "regs")->items[r]);
    }
    if (key == "display" || key == "end") return member(run, key)->text;
    if (key == "pc") return address_text(static_cast<int>(member(run, "pc")->number));
    return "(no such key " + key + ")";
}

using Examples = InTempDirectory;

TEST_F(Examples, EachBuildsRunsAndGivesWhatItsHeaderSays) {
    std::vector<std::filesystem::path> listings;
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES))
        if (entry.path().extension() == ".lst") listings.push_back(entry.path());
    std::sort(listings.begin(), listings.end());
    EXPECT_GE(listings.size(), 10u);

    for (const std::filesystem::path& listing : listings) {
        SCOPED_TRACE(listing.filename().string());
        const std::string text = file_text(listing);
        EXPECT_EQ(text.rfind("; " + listing.filename().string() + ": ", 0), 0u);
        for (const char* part : {"\n; Inputs: ", "\n; In the calculator: ", "\n; With mk52-prog: ",
                                 "\n; Results: ", "\n; check: "})
            EXPECT_NE(text.find(part), std::string::npos) << part;

        const CommandResult build = run_prog({"build", listing.string(), "-o", "P.MKC"});
        ASSERT_EQ(build.status, 0) << build.err;
        EXPECT_EQ(build.err, "");

        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("; check:", 0) != 0) continue;
            SCOPED_TRACE(line);
            const std::size_t arrow = line.find("=>");
            ASSERT_NE(arrow, std::string::npos);
            std::vector<std::string> args = {"run", "--json", "P.MKC"};
            for (const std::string& w : words_of(line.substr(8, arrow - 8)))
                args.push_back(w);
            const CommandResult r = run_prog(args);
            EXPECT_LT(r.status, 2) << r.err; // stopped, at the end or on an error
            std::vector<JsonValue> runs;
            std::istringstream out(r.out);
            for (std::string json; std::getline(out, json);) {
                JsonValue v;
                std::string error;
                ASSERT_TRUE(parse_json(json, v, error)) << error << "\n" << json;
                runs.push_back(v);
            }
            ASSERT_FALSE(runs.empty());
            const std::vector<std::string> wanted = words_of(line.substr(arrow + 2));
            EXPECT_FALSE(wanted.empty());
            for (const std::string& w : wanted) {
                const std::size_t eq = w.find('=');
                ASSERT_NE(eq, std::string::npos) << w;
                const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
                std::string got;
                if (key == "displays") {
                    for (const JsonValue& run : runs)
                        got += (got.empty() ? "" : ",") + member(run, "display")->text;
                } else {
                    got = value_of(runs.back(), key);
                }
                EXPECT_EQ(got, value) << key;
            }
        }
    }
}

} // namespace
} // namespace mk52::test
