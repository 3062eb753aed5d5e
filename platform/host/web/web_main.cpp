// mk52 in a web page: the calculator on the page's canvas. Esc switches it
// off; a key or a click switches it on again, afresh, with the stored files
// kept. Opened as mk52.html?bench it measures the engine instead.
#include "panel/calculator_main.h"
#include "platform/host/web/web_bench.h"
#include "platform/host/web/web_host.h"

int main() {
    if (mk52::web_bench_mode()) {
        mk52::web_bench();
        return 0;
    }
    mk52::web_files_open();
    for (;;) {
        mk52::web_open();
        mk52::calculator_main();
        mk52::web_close();
        mk52::web_wait_switch_on();
    }
}
