// The DOS services the program uses (interrupt 21h): console input and its
// status, console character output, the millisecond clock behind the tones,
// and the multitasker installation check. Waiting never spins: where the
// program would poll, it asks the host to block. Every wait and look also
// starts and ends the timed tone (timed_tone.h) on time.
#pragma once

#include <cstdint>

namespace mk52 {

// Function 07h: one byte from the console, without echo; blocks until one is
// typed. An extended key arrives as 0 followed by its scan code.
uint8_t dos_read_char();

// Function 0Bh: true when a console byte is waiting. Never blocks.
bool dos_input_status();

// Function 02h: writes a character to the console; 7 sounds the bell.
void dos_write_char(uint8_t c);

// Milliseconds since the program started.
uint32_t dos_clock_ms();

// Blocks until console or mouse input is pending or timeout_ms has passed
// (-1: no limit), or a sounding timed tone is due to end. What a polling loop
// calls instead of spinning: it looks again afterwards.
void dos_idle(int32_t timeout_ms = -1);

// Blocks until dos_clock_ms() has reached deadline_ms.
void dos_sleep_until(uint32_t deadline_ms);

// Function 2B01h with CX = 4445h, DX = 5351h (the multitasker's
// installation check): AL as it comes back (FFh when none is present).
uint8_t dos_multitasker_check();
constexpr uint8_t MULTITASKER_NONE = 0xFF;

} // namespace mk52
