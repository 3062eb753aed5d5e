// The real world for the emulated PC: the terminal the user runs mk52 in.
// Video memory and the hardware cursor are drawn with ncursesw, the
// terminal's keys and mouse reports become console bytes and driver
// reports, the speaker plays through ALSA.
//
// Standard output (the maths handler's lines, the mouse layer's reports):
// when descriptor 1 is not the terminal the face is drawn on, it goes there
// unchanged. When it is, the lines are kept and shown below the 80 x 25
// screen when the terminal has rows to spare, and all of it is written out
// after the terminal is restored at exit, so nothing is lost and nothing
// writes over the face.
#pragma once

#include "platform/host/pc.h"

namespace mk52 {

// Opens the terminal (standard input and output when both are one, else
// /dev/tty), resets the machine to config and installs the terminal host.
// The terminal is restored on every way out: terminal_close(), exit(),
// SIGTERM, SIGHUP, SIGINT and the crash signals. Returns 0, or 1 after
// printing why to standard error.
int terminal_open(const MachineConfig& config);

// Restores the terminal, stops the sound and puts the plain host back; then
// writes the kept standard output. Safe to call more than once.
void terminal_close();

} // namespace mk52
