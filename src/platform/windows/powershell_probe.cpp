// Windows PowerShell's full path, and the check that it runs scripts: the probe's known answer,
// asked once per process.

#include "platform/scripts/powershell_probe.h"

#include <string>

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

Status probe_powershell() {
  ChildCommand command;
  command.program = powershell_program();
  command.arguments = powershell_arguments(scripts::kPowerShellProbeScript, {});
  command.creation_flags = CREATE_NO_WINDOW;
  command.capture_output = true;
  command.time_limit = kPowerShellStartAllowance;
  auto exit = run_child_process(command);
  if (!exit) return {};  // not started: each run fails with its own process error text
  const std::string output = decode_utf8_lossy(exit->output);
  const std::string_view answer = trim_unicode_whitespace(output);
  if (exit->exit_code == 0 && answer == scripts::kPowerShellProbeAnswer) return {};
  return unexpected(
      "powershell.exe não executa scripts: a verificação terminou com o código " +
      std::to_string(exit->exit_code) +
      (answer.empty() ? std::string(" sem escrever nada") : " sem a resposta esperada"));
}

}  // namespace

std::string powershell_program() {
  return system_program("WindowsPowerShell\\v1.0\\powershell.exe");
}

Status powershell_runs_scripts() {
  static const Status verdict = probe_powershell();
  return verdict;
}

}  // namespace qd::platform
