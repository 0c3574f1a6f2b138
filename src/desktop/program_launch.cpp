#include "desktop/program_launch.h"

#include <array>

#include "platform/constants.h"
#include "platform/text_encoding.h"
#include "text/unicode_case.h"

namespace qd::desktop {
namespace {

// Characters that would let cmd see more than a path; the double quote is the one that delayed
// expansion cannot carry (see the header). Control characters are refused as well: no Windows
// file name holds one, and a NUL would cut the path short on its way to the child (a path
// "x.js\0.exe" passes as an .exe here and starts x.js there).
constexpr std::string_view kRefusedCharacters = "$&;<>`|\"";

bool has_refused_character(std::string_view path) {
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return path.find_first_of(kRefusedCharacters) != std::string_view::npos;
}

constexpr std::array<std::string_view, 4> kLaunchableExtensions{"exe", "lnk", "bat", "cmd"};

}  // namespace

std::optional<std::string_view> launch_extension(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const auto separator = path.find_last_of("\\/");
  const std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

platform::ChildCommand launch_command(std::string_view path) {
  platform::ChildCommand command;
  command.program = platform::system_program("cmd.exe");
  command.arguments = {"/V:ON", "/C", "start", "", "!" + std::string(kLaunchPathVariable) + "!"};
  command.environment = {{std::string(kLaunchPathVariable), "\"" + std::string(path) + "\""}};
  // cmd itself needs no console window; `start` gives a console program its own.
  command.creation_flags = platform::CREATE_NO_WINDOW;
  return command;
}

Expected<std::string> launch_app(std::string_view requested_path) {
  const std::string_view path = platform::trim_unicode_whitespace(requested_path);
  if (path.empty()) return unexpected(std::string("Caminho do executável não pode ser vazio"));
  if (has_refused_character(path)) {
    return unexpected(std::string("Caracteres ilegais detectados no comando"));
  }
  if (const auto extension = launch_extension(path)) {
    // A text that cannot be mapped is compared as it is: only the lower-case names pass.
    const std::string lower = text::to_lower(*extension).value_or(std::string(*extension));
    bool allowed = false;
    for (std::string_view launchable : kLaunchableExtensions) allowed |= lower == launchable;
    if (!allowed) {
      return unexpected("Extensão de arquivo não permitida para execução: ." +
                        std::string(*extension));
    }
  }
  Status started = platform::start_child_process(launch_command(path));
  if (!started) return unexpected("Falha ao iniciar aplicativo: " + started.error());
  return "Aplicativo iniciado: " + std::string(path);
}

}  // namespace qd::desktop
