// A small JSON reader for the files mk52-prog reads back (saved states):
// the whole grammar, numbers read exactly as doubles, nesting bounded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mk52 {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;              // a string, UTF-8
    std::vector<JsonValue> items;  // an array's values, or an object's
    std::vector<std::string> keys; // an object's keys, items[i] the value of keys[i]
};

// False with a message ("line 3: expected ','") when text is not one JSON
// value (blanks around it allowed).
bool parse_json(std::string_view text, JsonValue& out, std::string& error);

} // namespace mk52
