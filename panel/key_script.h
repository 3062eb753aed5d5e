// The keys of `mk52 --keys`: PC keys written as words, in parts separated by
// ';' after each of which the display is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mk52 {

// One key as the console gets it: its byte, 0 and the scan code for an
// extended key, or for F3/F4 the key, the file name typed and Return.
using ScriptKey = std::string;

struct KeyScript {
    std::vector<std::vector<ScriptKey>> parts;
    std::string problem; // empty when the script was read
};

// The syntax (the README and mk52(1) tell it):
// - words are separated by blanks (spaces, tabs, line ends); "#" starts a
//   comment to the line's end; ";" ends a part; an empty last part (a
//   script ending with ";") is none;
// - a word that is a key's name, in any letter case, is that key: Tab, Esc,
//   Enter (also Return), Backspace, Space, F1-F10, Up, Down, Left, Right,
//   Home, End, PgUp, PgDn, Ins, Del;
// - the word after F3 or F4 is the file name, typed into the name field and
//   followed by Enter;
// - any other word is its characters, each one key as typed ("FE" is F then
//   E, "10000002" eight digits; a Cyrillic letter is its keyboard byte); in
//   double quotes a word may hold blanks, ';' and '#', and is never a name.
KeyScript parse_key_script(std::string_view text);

} // namespace mk52
