// A program as a link to the page: "<base>#program=<data>", where <data> is
// the program bytes from step 0 up to and including the last one that is
// not 0 (none for an empty program), in base64url (RFC 4648 section 5:
// A-Z a-z 0-9 - _, without the "=" padding). The page, opened with it,
// loads those bytes into program memory as F4 would, the rest zero.
#pragma once

#include "engine/calc_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mk52 {

constexpr const char* DEFAULT_LINK_BASE = "mk52.html";

std::string base64url(const uint8_t* data, std::size_t size);

std::string program_link(const uint8_t (&program)[PROGRAM_SIZE], std::string_view base);

} // namespace mk52
