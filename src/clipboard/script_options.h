#pragma once
// How every clipboard script runs: "-NoProfile -NonInteractive -STA" (the Windows Forms
// clipboard needs a single-threaded apartment), without a console window, its values in
// environment variables of the child.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/powershell.h"

namespace qd::clipboard {

inline platform::PowerShellOptions clipboard_script_options(
    std::vector<platform::EnvironmentVariable> environment = {},
    std::chrono::milliseconds time_limit = platform::kPowerShellStartAllowance) {
  platform::PowerShellOptions options;
  options.time_limit = time_limit;
  options.non_interactive = true;
  options.sta = true;
  options.console_window = false;
  options.environment = std::move(environment);
  return options;
}

}  // namespace qd::clipboard
