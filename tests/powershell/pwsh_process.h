#pragma once
// The real PowerShell engine (build/pwsh, installed by scripts/bootstrap.sh) as a child of the
// test, and the simulated desktop's PowerShell handed over to it for chosen scripts.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/sim/control.h"

namespace qd::powershell_engine {

// The engine's program, when it is installed.
std::optional<std::filesystem::path> pwsh_program();

struct EngineRun {
  std::uint32_t exit_code = 0;
  std::string output{};  // the bytes of standard output
  bool killed = false;   // still running at the bound, and ended then
};

// Runs pwsh with these arguments and the added variables over the test's environment, standard
// input empty and standard error discarded; ends it (with its children) at the bound.
EngineRun run_pwsh(const std::vector<std::string>& arguments,
                   const std::vector<platform::EnvironmentVariable>& environment,
                   std::chrono::milliseconds bound);

// From now until the desktop's next reset, `script` (a constant of platform/scripts/) is run by
// the engine with the arguments, environment and time limit the dock gave it. `adjust` may change
// the environment first (to point an address at the loopback server).
void serve_script_with_engine(
    std::string_view script,
    std::function<void(std::vector<platform::EnvironmentVariable>&)> adjust = nullptr);

}  // namespace qd::powershell_engine
