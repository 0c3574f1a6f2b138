#include "platform/powershell.h"

#include "platform/constants.h"
#include "platform/text_encoding.h"

namespace qd::platform {
namespace {

ChildCommand powershell_command(std::string_view script, const PowerShellOptions& options) {
  ChildCommand command;
  command.program = powershell_program();
  command.arguments = powershell_arguments(script, options);
  command.environment = options.environment;
  command.creation_flags = options.console_window ? 0 : CREATE_NO_WINDOW;
  command.time_limit = options.time_limit;
  return command;
}

}  // namespace

std::vector<std::string> powershell_arguments(std::string_view script,
                                              const PowerShellOptions& options) {
  std::vector<std::string> arguments{"-NoProfile"};
  if (options.non_interactive) arguments.emplace_back("-NonInteractive");
  if (options.sta) arguments.emplace_back("-STA");
  arguments.emplace_back("-Command");
  arguments.emplace_back(script);
  return arguments;
}

Expected<PowerShellResult> run_powershell(std::string_view script,
                                          const PowerShellOptions& options) {
  if (auto ready = powershell_runs_scripts(); !ready) return unexpected(std::move(ready).error());
  ChildCommand command = powershell_command(script, options);
  command.capture_output = true;
  auto exit = run_child_process(command);
  if (!exit) return unexpected(std::move(exit).error());
  PowerShellResult result;
  result.exit_code = exit->exit_code;
  result.output = std::string(trim_unicode_whitespace(decode_utf8_lossy(exit->output)));
  result.timed_out = exit->timed_out;
  return result;
}

Status start_powershell(std::string_view script, const PowerShellOptions& options,
                        ChildEnded ended) {
  if (auto ready = powershell_runs_scripts(); !ready) return ready;
  return start_child_process(powershell_command(script, options), std::move(ended));
}

}  // namespace qd::platform
