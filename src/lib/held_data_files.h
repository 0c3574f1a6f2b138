#pragma once
// Data files held by another program at a load (a backup, an antivirus, a sync tool such as
// OneDrive): the stores run on the defaults in memory meanwhile. Once a held file reads again, its
// store takes it back and every window is told, as after a save: the dock goes back to the user's
// own configuration and library before any save can replace them.

#include "shell/app_handle.h"

namespace qd::lib {

// Starts a detached thread that, about every second, takes back each data file whose store is
// running on the defaults because the file was held, and sends its event to every window; for the
// configuration it also places the dock window at the user's edge and has the shortcuts of the
// user's file registered. Called once by the setup routine; never stopped.
void watch_held_data_files(const shell::AppHandle& app);

}  // namespace qd::lib
