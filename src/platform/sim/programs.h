#pragma once
// The child programs the simulated desktop serves in place of Windows' own. Internal to the sim.
// Each answers as the real program would for the commands the dock gives it; anything else ends
// with exit code 1 and says on standard error that the sim does not serve it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/sim/ascii.h"
#include "platform/sim/control.h"

namespace qd::platform::sim::detail {

struct Invocation {
  std::string program;
  std::vector<std::string> arguments;  // as read back from the command line
  std::vector<EnvironmentVariable> environment;
  std::uint32_t creation_flags = 0;
  bool waited = true;
  std::chrono::milliseconds time_limit{0};
};

ScriptOutcome run_powershell_host(const Invocation& invocation);  // script handlers
ScriptOutcome run_reg(const Invocation& invocation);              // HKCU registry
ScriptOutcome run_cmd(const Invocation& invocation);              // /C start "" <path>
ScriptOutcome run_wsl(const Invocation& invocation);              // -l -q
ScriptOutcome run_msiexec(const Invocation& invocation);          // /i <package> /passive
ScriptOutcome run_installer(const Invocation& invocation);        // any .exe file

// Says on the test's standard error what the sim refused to serve, and answers exit code 1.
ScriptOutcome not_served(const Invocation& invocation, const std::string& why);
// "HKCU\Software\..." or "HKEY_CURRENT_USER\Software\..." in the one upper-case form the sim
// keeps its registry keys in; none for the other hives, which the sim does not hold.
std::optional<std::string> registry_key(std::string_view key);

}  // namespace qd::platform::sim::detail
