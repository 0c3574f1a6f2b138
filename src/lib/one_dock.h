#pragma once
// One dock at a time: a later start hands over to the running dock, which comes forward, and
// leaves without starting anything of its own.

#include <optional>

#include "shell/app_handle.h"

namespace qd::lib {

// Claims the dock for this process. None: this process is the dock and starts; when its data
// folder cannot be made, it says so to the person who started it, in a message that does not hold
// up the start. A code: another dock runs and confirmed that it comes forward (0), or the claim
// can be neither held nor handed over (1, said on standard error): two docks on one data folder
// would overwrite each other's files, and two on one desktop would both take every copy and
// typed snippet.
std::optional<int> hand_over_to_running_dock();

// From now on a later start brings this dock forward: its settings window when that is shown,
// else its bar.
void come_forward_on_later_starts(const shell::AppHandle& app);

}  // namespace qd::lib
