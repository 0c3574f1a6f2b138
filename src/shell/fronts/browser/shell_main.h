#pragma once
// The process entry of a shell served by the browser front: the command line, the application
// description built on its own thread with an 8 MiB stack, the application itself, the
// termination signals, and the event loop until the exit.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "manifest/asset_table.h"
#include "shell/app.h"
#include "shell/desktop_binding.h"
#include "shell/fronts/browser/sim_control.h"

namespace qd::shell {

// A front of the platform's own, chosen once the application description is known. No front:
// the browser front shows the windows, and a note says why when it was not asked for.
struct FrontChoice {
  std::unique_ptr<Front> front;
  std::shared_ptr<DesktopBinding> desktop;  // the front's windows; none: the platform's desktop
  std::string fallback_note;                // logged as a warning once logging runs
};
// `served`: the command line asked for the browser front's served pages (--headless, --port).
using FrontChooser = std::function<FrontChoice(const manifest::AppManifest& manifest, bool served)>;

struct ShellParts {
  AppBuilder builder;
  std::shared_ptr<DesktopBinding> desktop;  // none: the platform's desktop
  std::shared_ptr<SimControl> sim;          // none: the simulated desktop's own control
  std::optional<manifest::AssetTable> assets;  // none: the interface the executable embeds
  FrontChooser choose_front;                // none: always the browser front
  // Runs once the command line is read, before anything is built: a code ends the process with
  // it at once (another dock runs), none lets the start go on.
  std::function<std::optional<int>()> before_start;
};

// What the platform adds to every shell of the dock: on Windows the native front and the tray
// in the notification area; nothing on the simulated desktop.
void add_platform_fronts(ShellParts& parts);

// Ends the process with the application's exit code (or answers 0 after --help or --version, 2
// for a bad command line, 101 when the application description cannot be built, 1 when the
// application cannot start). The log records the start, with the version and the front that
// shows the windows and why, and the quit.
int run_shell_main(int argc, char** argv, ShellParts parts);

}  // namespace qd::shell
