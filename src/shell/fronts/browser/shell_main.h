#pragma once
// The process entry of a shell served by the browser front: the command line, the application
// description built on its own thread with an 8 MiB stack, the application itself, the
// termination signals, and the event loop until the exit.

#include <memory>
#include <optional>

#include "manifest/asset_table.h"
#include "shell/app.h"
#include "shell/desktop_binding.h"
#include "shell/fronts/browser/sim_control.h"

namespace qd::shell {

struct ShellParts {
  AppBuilder builder;
  std::shared_ptr<DesktopBinding> desktop;  // none: the platform's desktop
  std::shared_ptr<SimControl> sim;          // none: the simulated desktop's own control
  std::optional<manifest::AssetTable> assets;  // none: the interface the executable embeds
};

// Ends the process with the application's exit code (or answers 2 for a bad command line, 101
// when the application description cannot be built, 1 when the application cannot start).
int run_shell_main(int argc, char** argv, ShellParts parts);

}  // namespace qd::shell
