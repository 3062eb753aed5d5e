// mk52-prog: program files without the face. Listings out and in, and runs
// on the engine alone.
#include "platform/host/host.h"
#include "tools/prog_command.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

// Standard output carries the listings and a run's results, so the lines the
// maths routines write (an overflow, a domain error) go to standard error.
class CommandHost final : public mk52::Host {
  public:
    uint32_t now_ms() override { return 0; }
    void wait_input(int32_t) override {}
    void sleep_until(uint32_t) override {}
    void speaker(bool, uint32_t) override {}
    void bell() override {}
    void write_stdout(const char* text, std::size_t length) override {
        std::cerr.write(text, static_cast<std::streamsize>(length));
    }
    void present() override {}
};

} // namespace

int main(int argc, char** argv) {
    // Past a file size limit a write fails with EFBIG, so the old file is
    // kept and the scratch copy removed, instead of the process ending.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandHost host;
    mk52::host_install(&host);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = mk52::prog_command(args, std::cout, std::cerr);
    std::cout.flush();
    mk52::host_install(nullptr);
    return std::cout.good() ? status : 1;
}
