#include "shell/fronts/browser/front_options.h"

#include <fmt/format.h>
#include <sodium.h>

#include <charconv>
#include <string_view>

#include "platform/environment.h"

namespace qd::shell {

std::string random_token() {
  [[maybe_unused]] static const int sodium_ready = sodium_init();
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

Expected<FrontOptions> parse_front_options(int argc, const char* const* argv) {
  // Read once and taken out of the environment: no child, the browser included, inherits it.
  const auto token = platform::get_environment_variable(kTokenVariable);
  platform::remove_environment_variable(kTokenVariable);

  FrontOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--sim-control") {
      options.sim_control = true;
    } else if (arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--port") {
      if (i + 1 == argc) return unexpected(std::string("--port needs a port number"));
      const std::string_view value = argv[++i];
      unsigned port = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port > 65535) {
        return unexpected(fmt::format("invalid port `{}`", value));
      }
      options.port = static_cast<std::uint16_t>(port);
    } else {
      return unexpected(fmt::format("unknown argument `{}`", arg));
    }
  }
  options.token = token && !token->empty() ? *token : random_token();
  return options;
}

#ifdef _WIN32
// The simulated desktop, and with it --sim-control, exists in the Linux build only.
constexpr std::string_view kSimControlUsage = "";
constexpr std::string_view kSimControlHelp = "";
#else
constexpr std::string_view kSimControlUsage = " [--sim-control]";
constexpr std::string_view kSimControlHelp =
    "  --sim-control  open the simulated desktop's control routes (end-to-end tests)\n";
#endif

std::string usage_line() {
  return fmt::format("usage: quorin-dock [--headless] [--port N]{} [--help] [--version]",
                     kSimControlUsage);
}

std::string help_text() {
  return fmt::format(
      "{}\n\n"
      "  --headless     serve the pages on 127.0.0.1 and open no window or browser\n"
      "  --port N       serve the pages on this port of 127.0.0.1 (default: any free port)\n"
      "{}"
      "  --help         show this text\n"
      "  --version      show the version\n",
      usage_line(), kSimControlHelp);
}

}  // namespace qd::shell
