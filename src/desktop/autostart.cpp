#include "desktop/autostart.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/constants.h"
#include "platform/environment.h"

namespace qd::desktop {
namespace {

constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kValueName = "QuorinDock";

// `reg` is waited for. The dock is a windowed program with no console to lend it, so it starts
// without a window of its own (a console program would otherwise flash one on the desktop).
Expected<platform::ChildExit> run_reg(std::vector<std::string> arguments) {
  return platform::run_child_process({.program = "reg",
                                      .arguments = std::move(arguments),
                                      .creation_flags = platform::CREATE_NO_WINDOW});
}

std::string quoted(const std::filesystem::path& executable) {
  return "\"" + platform::path_to_utf8(executable) + "\"";
}

// The value's data from `reg query` output, whose value line reads
// "    QuorinDock    REG_SZ    <data>"; none when the value is not there.
std::optional<std::string> queried_value(std::string_view output) {
  constexpr std::string_view kSeparator = "    ";
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string prefix = std::string(kSeparator) + kValueName + std::string(kSeparator);
    if (!line.starts_with(prefix)) continue;
    line.remove_prefix(prefix.size());  // now "<type>    <data>"
    const std::size_t data = line.find(kSeparator);
    if (data == std::string_view::npos) return std::string();
    return std::string(line.substr(data + kSeparator.size()));
  }
  return std::nullopt;
}

}  // namespace

Expected<bool> restore_autostart_entry() {
  const auto executable = platform::executable_path();
  if (!executable) return unexpected("Erro ao obter executável: " + executable.error());
  // A value that cannot be read is treated as missing: writing it again is harmless.
  const auto query = platform::run_child_process({.program = "reg",
                                                  .arguments = {"query", kRunKey, "/v", kValueName},
                                                  .creation_flags = platform::CREATE_NO_WINDOW,
                                                  .capture_output = true});
  if (query && query->exit_code == 0 && queried_value(query->output) == quoted(*executable)) {
    return false;
  }
  Status written = set_autostart(true);
  if (!written) return unexpected(written.error());
  return true;
}

Status set_autostart(bool enable) {
  const auto executable = platform::executable_path();
  if (!executable) return unexpected("Erro ao obter executável: " + executable.error());

  if (!enable) {
    // An absent value makes `reg` fail; switched off is switched off.
    (void)run_reg({"delete", kRunKey, "/v", kValueName, "/f"});
    return {};
  }

  // The command-line builder escapes the inner quotes, so `reg` stores the path with them.
  const std::string quoted_path = quoted(*executable);
  const auto added =
      run_reg({"add", kRunKey, "/v", kValueName, "/t", "REG_SZ", "/d", quoted_path, "/f"});
  if (!added) return unexpected("Erro ao registrar inicialização: " + added.error());
  if (added->exit_code != 0) {
    return unexpected(std::string("Falha ao adicionar registro de autostart no Windows"));
  }
  return {};
}

}  // namespace qd::desktop
