// The README's table of the F and K functions against the key table: every
// function a key gives after F or K stands there with its keys, name and
// code, and the table holds nothing else, so the two cannot drift apart.
#include "engine/instruction_names.h"
#include "panel/key_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace mk52 {
namespace {

constexpr const char* TABLE_HEADING = "## Every function with its keys";

struct Entry {
    std::string name;
    std::string code;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.name << " (" << e.code << ")";
}

// Keys as the README writes them: "F 7", "K Tab", "K M r".
using Functions = std::map<std::string, Entry>;

// The rows of the indented table under the heading: keys, name and code
// are the first three columns, separated by two blanks or more.
Functions readme_functions() {
    std::ifstream in(MK52_SOURCE_DIR "/README.md");
    Functions table;
    bool inside = false;
    const std::regex columns("^    (\\S+(?: \\S+)*)  +(\\S+(?: \\S+)*)  +(\\S+)  +.*$");
    for (std::string line; std::getline(in, line);) {
        if (line == TABLE_HEADING) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("## ", 0) == 0) break;
        std::smatch m;
        if (!std::regex_match(line, m, columns) || m[1] == "keys") continue;
        EXPECT_TRUE(table.emplace(m[1], Entry{m[2], m[3]}).second) << "twice: " << line;
    }
    return table;
}

std::string key_text(KeyCode key) {
    if (key == KEY_TAB) return "Tab";
    return std::string(1, static_cast<char>(key));
}

std::string hex(int code) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", code);
    return text;
}

std::string name_of(uint8_t code) {
    char name[INSTRUCTION_NAME_SIZE];
    format_instruction_name(code, NameSpelling::Face, name);
    return name;
}

// What the key table gives for every key after F and after K. A register
// family is written with r for the register key that follows; the two mode
// changes have no code.
Functions key_table_functions() {
    Functions found;
    for (const Prefix prefix : {Prefix::F, Prefix::K}) {
        const std::string keys_prefix = prefix == Prefix::F ? "F " : "K ";
        for (KeyCode key = 0; key < 0x200; ++key) {
            const Translation t = translate_key(key, prefix, false);
            EXPECT_EQ(translate_key(key, prefix, true).action, t.action) << key_text(key);
            const std::string keys = keys_prefix + key_text(key);
            switch (t.action) {
            case KeyAction::Refuse:
            case KeyAction::ClearF:
                break;
            case KeyAction::Code:
                found[keys] = {name_of(t.code), hex(t.code)};
                break;
            case KeyAction::RegisterCode: {
                std::string name = name_of(t.code);
                name.replace(name.size() - 1, 1, "r"); // "К x→П 0" -> "К x→П r"
                found[keys + " r"] = {name, hex(t.code) + "+r"};
                break;
            }
            case KeyAction::AutoMode:
                found[keys] = {"F АВТ", "—"};
                break;
            case KeyAction::ProgMode:
                found[keys] = {"F ПРГ", "—"};
                break;
            default:
                ADD_FAILURE() << keys << ": an action the README's table has no form for";
            }
        }
    }
    return found;
}

TEST(ReadmeFunctions, TheTableIsTheKeyTable) {
    const Functions readme = readme_functions();
    const Functions keys = key_table_functions();
    ASSERT_FALSE(readme.empty()) << "no function table under " << TABLE_HEADING;
    for (const auto& [k, entry] : keys) {
        const auto found = readme.find(k);
        if (found == readme.end())
            ADD_FAILURE() << "missing from the README: " << k << "  " << entry;
        else
            EXPECT_EQ(found->second, entry) << k;
    }
    for (const auto& [k, entry] : readme)
        EXPECT_TRUE(keys.count(k)) << "in the README but no key gives it: " << k << "  " << entry;
}

} // namespace
} // namespace mk52
