// The page's benchmark mode (mk52.html?bench): the engine's shared benchmark
// programs run in the page, their steps per second written to standard
// output ("<name> <steps per second>" a line) and kept for the page's
// reader, instead of the calculator.
#pragma once

namespace mk52 {

bool web_bench_mode();
void web_bench();

} // namespace mk52
