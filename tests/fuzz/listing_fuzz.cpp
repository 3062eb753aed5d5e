// Listings: any text read as a listing is either refused with its bad lines
// told (each at a line and column that exist) or gives a program whose
// listing, in either spelling, reads back as the same program. The input's
// bytes as a program memory must survive the same round trip.
#include "tests/fuzz/fuzz_check.h"
#include "tools/listing_read.h"
#include "tools/listing_write.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace mk52 {
namespace {

// One listing style per input, picked by its size, keeps the target fast.
void round_trip(const uint8_t (&program)[PROGRAM_SIZE], std::size_t pick) {
    const ListingStyle style{pick % 2 == 0 ? NameSpelling::Face : NameSpelling::Ascii,
                             pick % 4 >= 2};
    const ListingRead again = read_listing(write_listing(program, style));
    FUZZ_CHECK(again.problems.empty());
    FUZZ_CHECK(std::memcmp(again.program, program, PROGRAM_SIZE) == 0);
}

} // namespace
} // namespace mk52

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mk52;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ListingRead read = read_listing(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const ListingProblem& p : read.problems) {
        FUZZ_CHECK(p.line >= 1 && p.line <= lines);
        FUZZ_CHECK(p.column >= 1 && static_cast<std::size_t>(p.column) <= size + 1);
        FUZZ_CHECK(!p.message.empty());
    }
    if (read.problems.empty()) round_trip(read.program, size);

    uint8_t program[PROGRAM_SIZE] = {};
    std::memcpy(program, data, std::min<std::size_t>(size, PROGRAM_SIZE));
    round_trip(program, size + 1);
    return 0;
}
