/*
 * Holds one shared table of write and sync calls, filled at first use.
 */
#include "platform/io_calls.h"

#include <unistd.h>

namespace mk52 {

IoCalls io_calls_default() {
    return IoCalls{::pwrite, ::fsync};
}

IoCalls& io_calls() {
    static IoCalls calls = io_calls_default();
    return calls;
}

} // namespace mk52
