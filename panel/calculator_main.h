#pragma once

// The whole program: start-up, the key loop and shutdown. The process entry
// installs a host and calls this; tests call it on the headless host so they
// drive the same start-up code path the user sees.
namespace mk52 {

// Runs the calculator until the user leaves; returns the process exit status
// (0 on a normal quit).
int calculator_main();

} // namespace mk52
