// A small JSON reader for the files mk52-prog reads back (saved states):
// the whole grammar, numbers read exactly as doubles, nesting bounded.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mk52 {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text; // a string, UTF-8
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members; // in file order
};

// False with a message ("line 3: expected ','") when text is not one JSON
// value (blanks around it allowed).
bool parse_json(std::string_view text, JsonValue& out, std::string& error);

} // namespace mk52
