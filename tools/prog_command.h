// The mk52-prog command: list, build and run program files. Everything but
// the process entry, so that the tests run the command in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mk52 {

// Exit statuses besides 0, 1 and 2 (the run's ends): the conventional ones
// for wrong usage and for files that cannot be read or written.
constexpr int EXIT_USAGE = 64;
constexpr int EXIT_NO_INPUT = 66;
constexpr int EXIT_CANNOT_CREATE = 73;

// args: the command line without the program's name. Results on out,
// messages (and a run's trace) on err; the exit status is returned.
int prog_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mk52
