// mk52 in a web page: the calculator on the page's canvas. Esc switches it
// off; a key or a click switches it on again, afresh, with the stored files
// kept. Opened as mk52.html?bench it measures the engine instead; opened with
// #program=... (a shared link) it first starts with that program.
#include "apps/web_bench.h"
#include "engine/calc_state.h"
#include "panel/calculator_main.h"
#include "platform/host/web/web_host.h"
#include "window/video.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

namespace {

// clang-format off
// The program of the page's link into program (256 bytes): its length, or
// -1 when the page has none (or a malformed one, which the page tells).
EM_JS(int, page_linked_program, (uint8_t* program), {
    const bytes = Module.mk52.linkedProgram();
    if (!bytes) return -1;
    HEAPU8.set(bytes, program);
    return bytes.length;
});
// clang-format on

} // namespace

int main() {
    // The video layer's fault (its line already printed) ends the page's
    // program with status 1.
    mk52::vid_set_fatal_handler([](const char*) { std::exit(1); });
    if (mk52::web_bench_mode()) {
        mk52::web_bench();
        return 0;
    }
    mk52::web_files_open();
    // The linked program is there as if F4 had loaded it before the first
    // key; a later switch-on starts afresh.
    mk52::CalcState linked;
    mk52::calc_clear(linked);
    const bool with_link = page_linked_program(linked.program) >= 0;
    for (bool first = true;; first = false) {
        mk52::web_open();
        mk52::calculator_main(first && with_link ? &linked : nullptr);
        mk52::web_close();
        mk52::web_wait_switch_on();
    }
}
