#include "desktop/autostart.h"

#include <string>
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

}  // namespace

Status set_autostart(bool enable) {
  const auto executable = platform::executable_path();
  if (!executable) return unexpected("Erro ao obter executável: " + executable.error());

  if (!enable) {
    // An absent value makes `reg` fail; switched off is switched off.
    (void)run_reg({"delete", kRunKey, "/v", kValueName, "/f"});
    return {};
  }

  // The command-line builder escapes the inner quotes, so `reg` stores the path with them.
  const std::string quoted_path = "\"" + platform::path_to_utf8(*executable) + "\"";
  const auto added =
      run_reg({"add", kRunKey, "/v", kValueName, "/t", "REG_SZ", "/d", quoted_path, "/f"});
  if (!added) return unexpected("Erro ao registrar inicialização: " + added.error());
  if (added->exit_code != 0) {
    return unexpected(std::string("Falha ao adicionar registro de autostart no Windows"));
  }
  return {};
}

}  // namespace qd::desktop
