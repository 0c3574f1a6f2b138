#pragma once
// The command line of the browser front:
//   quorin-dock [--headless] [--port N] [--sim-control] [--help] [--version]
// --headless serves without opening a browser; --port picks the loopback port (any free one
// otherwise); --sim-control opens the simulated desktop's control routes for end-to-end tests
// (the Linux build only); --help and --version answer and start nothing.
// The IPC secret is QUORIN_SHELL_TOKEN when set (the variable is then removed from the process's
// environment), else 128 random bits.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace qd::shell {

inline constexpr std::string_view kTokenVariable = "QUORIN_SHELL_TOKEN";

struct FrontOptions {
  bool headless = false;
  std::uint16_t port = 0;  // 0: any free port
  bool sim_control = false;
  bool help = false;
  bool version = false;
  std::string token;
};

Expected<FrontOptions> parse_front_options(int argc, const char* const* argv);

// The usage line of this build, with only the options it accepts, and the help text around it.
std::string usage_line();
std::string help_text();

// 128 bits of the system's random source, as 32 hexadecimal digits.
std::string random_token();

}  // namespace qd::shell
