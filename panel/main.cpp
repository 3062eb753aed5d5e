// The mk52 program: the calculator in the terminal it is started from. It
// takes no arguments (any given are ignored).
#include "panel/calculator_main.h"
#include "platform/host/pc.h"
#include "platform/host/terminal/terminal_host.h"

int main() {
    // A colour text adapter: the terminal can show its colour-swap pointer.
    if (mk52::terminal_open(mk52::MachineConfig{}) != 0) return 1;
    int status = mk52::calculator_main();
    mk52::terminal_close();
    return status;
}
