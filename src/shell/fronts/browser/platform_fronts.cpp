#include "shell/fronts/browser/shell_main.h"

namespace qd::shell {

// The simulated desktop has no front or tray of its own: the browser front shows the windows.
void add_platform_fronts(ShellParts&) {}

}  // namespace qd::shell
