// The environment on Linux is the real one: variables, the temporary folder and the executable's
// path. Share paths \\wsl.localhost\<distribution>\... are served from the local folders that the
// control API maps; any other path is opened as it is.

#include "platform/environment.h"

#include <cstdlib>
#include <filesystem>

#include "platform/error_text.h"
#include "platform/sim/ascii.h"
#include "platform/sim/state.h"
#include "platform/text_encoding.h"

namespace qd::platform {

std::optional<std::string> get_environment_variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  std::string text(value);
  if (decode_utf8_lossy(text) != text) return std::nullopt;  // not valid Unicode
  return text;
}

void remove_environment_variable(std::string_view name) {
  ::unsetenv(std::string(name).c_str());
}

std::filesystem::path temp_directory() {
  std::error_code error;
  auto folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}

std::filesystem::path local_state_directory() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != '\0') {
    return state;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "state";
  }
  return temp_directory();
}

Expected<std::filesystem::path> executable_path() {
  {
    auto& s = sim::detail::state();
    std::lock_guard lock(s.mutex);
    if (s.executable_path_failure)
      return unexpected(process_error_text(*s.executable_path_failure));
  }
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return unexpected(process_error_text(static_cast<std::uint32_t>(error.value())));
  return path;
}

std::filesystem::path map_windows_path(std::string_view windows_path) {
  constexpr std::string_view kShare = "\\\\wsl.localhost\\";
  if (windows_path.size() > kShare.size() &&
      sim::detail::lower_ascii(windows_path.substr(0, kShare.size())) == kShare) {
    const std::string_view rest = windows_path.substr(kShare.size());
    const auto slash = rest.find('\\');
    const std::string name = sim::detail::lower_ascii(rest.substr(0, slash));
    auto& s = sim::detail::state();
    std::lock_guard lock(s.mutex);
    if (auto share = s.wsl_shares.find(name); share != s.wsl_shares.end()) {
      std::filesystem::path mapped = share->second;
      if (slash != std::string_view::npos) {
        std::string_view tail = rest.substr(slash + 1);
        while (!tail.empty()) {
          const auto next = tail.find('\\');
          if (const auto part = tail.substr(0, next); !part.empty()) mapped /= path_from_utf8(part);
          if (next == std::string_view::npos) break;
          tail = tail.substr(next + 1);
        }
      }
      return mapped;
    }
  }
  return path_from_utf8(windows_path);
}

std::filesystem::path path_from_utf8(std::string_view text) { return std::filesystem::path(text); }

std::string path_to_utf8(const std::filesystem::path& path) {
  return decode_utf8_lossy(path.string());
}

}  // namespace qd::platform
