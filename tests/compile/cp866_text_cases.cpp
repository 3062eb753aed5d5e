// Texts for "…"_cp866 compiled one case at a time (-DCASE=n) by the
// Cp866Text.* tests: case 0 must compile, every other case must stop the
// build with the reason the test expects.
#include "platform/cp866_text.h"

namespace mk52 {

#if CASE == 0
// Both forms, where a pointer and a byte are wanted while compiling.
constexpr const char* GOOD = "Имя файла ↑↓ ╔═╗ ÷ ё"_cp866;
static_assert(GOOD[0] == '\x88' && GOOD[10] == '\x18' && GOOD[17] == '\xF6' && GOOD[19] == '\xF1');
constexpr char CORNER = U'╔'_cp866;
static_assert(CORNER == '\xC9');
#elif CASE == 1
constexpr const char* BAD = "ab\xFF"_cp866; // a byte no UTF-8 character starts with
#elif CASE == 2
constexpr const char* BAD = "Имя\xD0"_cp866; // a character cut short by the end
#elif CASE == 3
constexpr const char* BAD = "\xED\xA0\x80"_cp866; // a surrogate
#elif CASE == 4
constexpr const char* BAD = "Цена 5 €"_cp866;
#elif CASE == 5
constexpr char BAD = U'€'_cp866;
#endif

} // namespace mk52
