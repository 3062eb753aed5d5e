// X as the calculator's display shows it, without the blank before the
// number and the padding after it: decimal as the Дес position of the
// switch shows it ("0.3333333333", "1.23456789E+010", "-2.5"), or the
// hexadecimal digits of the Шес position ("FFFFFFFF" for -1).
#pragma once

#include <cstdint>
#include <string>

namespace mk52 {

std::string display_text(double x, bool hex);

} // namespace mk52
