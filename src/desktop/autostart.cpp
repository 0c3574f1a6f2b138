#include "desktop/autostart.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/registry.h"

namespace qd::desktop {
namespace {

constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kValueName = "QuorinDock";

constexpr const char* kRunKeyUnderUser = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The switch and the restore at start-up write the same value: one at a time, and a restore
// during which the switch was used leaves the value as the switch made it.
std::mutex writing;
std::uint64_t switches = 0;  // uses of the switch, under `writing`

// `reg` is waited for. The dock is a windowed program with no console to lend it, so it starts
// without a window of its own (a console program would otherwise flash one on the desktop). It
// is started from the system folder: by name, the dock's folder and the current one come first.
Expected<platform::ChildExit> run_reg(std::vector<std::string> arguments) {
  return platform::run_child_process({.program = platform::system_program("reg.exe"),
                                      .arguments = std::move(arguments),
                                      .creation_flags = platform::CREATE_NO_WINDOW});
}

std::string quoted(const std::filesystem::path& executable) {
  return "\"" + platform::path_to_utf8(executable) + "\"";
}

Status write_autostart(bool enable) {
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

}  // namespace

Expected<bool> restore_autostart_entry(const std::function<bool()>& still_enabled) {
  std::uint64_t switches_before = 0;
  {
    std::lock_guard lock(writing);
    switches_before = switches;
  }
  const auto executable = platform::executable_path();
  if (!executable) return unexpected("Erro ao obter executável: " + executable.error());
  // Read through the registry API: `reg query` prints in the console's code page, where a path
  // with accents never equals the dock's own. A value that cannot be read is treated as missing:
  // writing it again is harmless.
  const auto value = platform::read_user_registry_string(kRunKeyUnderUser, kValueName);
  if (value && *value == quoted(*executable)) return false;
  // The user may have switched the setting off while this ran: the value stays as the switch left
  // it.
  if (!still_enabled()) return false;
  std::lock_guard lock(writing);
  if (switches != switches_before) return false;
  Status written = write_autostart(true);
  if (!written) return unexpected(written.error());
  return true;
}

bool autostart_entry_present() {
  const auto value = platform::read_user_registry_string(kRunKeyUnderUser, kValueName);
  return value && value->has_value();
}

Status set_autostart(bool enable) {
  std::lock_guard lock(writing);
  ++switches;
  return write_autostart(enable);
}

}  // namespace qd::desktop
