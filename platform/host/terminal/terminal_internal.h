// The terminal host's parts, as they call one another. No curses or ALSA
// here: those stay inside their own .cpp files.
#pragma once

#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

namespace mk52 {

// --- terminal_type.cpp: whether the terminal can show the face ---
// Why the terminal on out_fd (of type $TERM) cannot show the face, or empty
// when it can. Looks only at the terminal's description: nothing is sent.
std::string terminal_refusal(int out_fd);

// --- terminal_screen.cpp: drawing with ncursesw ---
// Starts curses on the terminal's descriptors. Returns false when the
// terminal type is unknown.
bool screen_open(int in_fd, int out_fd);
void screen_close(); // leaves curses (idempotent)
// Draws what changed in video memory, the cursor and the lines kept from
// standard output (newest last) when there is room below the screen.
void screen_present(const std::vector<std::string>& log_lines, uint32_t log_generation);
// The terminal's size changed to rows x columns: redraw everything.
void screen_resize(int rows, int columns);
// The terminal is too small for the face: the size notice is shown instead.
bool screen_too_small();
void screen_bell();
// Back from a suspension: the program's screen and mouse reporting again, and
// everything redrawn.
void screen_resume();
// The bytes that put the terminal back as it was, for a signal handler
// (terminfo strings looked up while curses was up).
std::string screen_restore_sequence();

// --- terminal_sound.cpp: the speaker through ALSA ---
void sound_start(); // opens the default device on a thread of its own; no device: silence
void sound_set(bool on, uint32_t frequency_hz);
void sound_stop();

// --- terminal_signals.cpp: the terminal comes back on every way out ---
// On an ending signal the restore bytes go to tty_fd, then the saved modes
// are set back; SIGWINCH writes a byte to wake_fd.
void signals_install(int tty_fd, int wake_fd);
void signals_set_restore(const std::string& restore);
// The terminal's modes as they were before start, put back by the handler.
void signals_save_modes(const termios& modes);
void signals_remove();
// Set by SIGWINCH (cleared by the caller that handles it).
bool signals_take_resize();
// Set when the program continues after a suspension: the terminal is the
// shell's again and must be set up anew.
bool signals_take_resume();

} // namespace mk52
