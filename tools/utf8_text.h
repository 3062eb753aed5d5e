// UTF-8 text as code points, for reading listings a character at a time
// (columns in messages count characters, not bytes).
#pragma once

#include <string>
#include <string_view>

namespace mk52 {

// The code points of text. False, with bad_at the byte offset of the first
// malformed sequence, when text is not UTF-8.
bool decode_utf8(std::string_view text, std::u32string& out, std::size_t& bad_at);

std::string encode_utf8(std::u32string_view text);

} // namespace mk52
