// The terminal's description, looked up before curses starts: a terminal the
// face cannot be drawn on is refused without a byte sent to it. <term.h>
// defines a macro for every capability name, so it stays in this file.
#include "platform/host/terminal/terminal_internal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace mk52 {

std::string terminal_refusal(int out_fd) {
    int error = 0;
    TERMINAL* before = cur_term;
    if (setupterm(nullptr, out_fd, &error) != OK) {
        if (error == 1) return "it is a hardcopy terminal";
        return "its type is not known";
    }
    // The face is drawn cell by cell at addressed places; without cursor
    // addressing curses could only write it out as one long line.
    char* cup = tigetstr(const_cast<char*>("cup"));
    bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) && *cup != '\0';
    TERMINAL* probe = set_curterm(before);
    del_curterm(probe);
    if (!addressable) return "it cannot move the cursor";
    return {};
}

} // namespace mk52
