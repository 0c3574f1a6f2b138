#pragma once
// One dock at a time: a later start hands over to the running dock, which comes forward, and
// leaves without starting anything of its own.

#include <optional>

#include "shell/app_handle.h"

namespace qd::lib {

// Claims the dock for this process. None: this process is the dock and starts. A code: another
// dock runs and was asked to come forward, and this start ends with the code (0). A claim that
// cannot be made is logged and the dock starts anyway: a lone dock matters more than the rule.
std::optional<int> hand_over_to_running_dock();

// From now on a later start brings this dock forward: its settings window when that is shown,
// else its bar.
void come_forward_on_later_starts(const shell::AppHandle& app);

}  // namespace qd::lib
