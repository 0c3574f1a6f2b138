#pragma once
// The setup routine, run once by the shell on its event-loop thread after it has created the
// manifest's windows (the dock window shown, the other two hidden).

#include "base/expected.h"
#include "shell/app_handle.h"

namespace qd::lib {

// In this order: the first readings of the system information (take_first_system_readings); the
// tray icon and its menu; the dock window placed at the configured edge of
// its monitor; click-through on for the dock window (and CLICK_THROUGH set) when it exists; the
// service threads. An error (the tray icon cannot be registered) is fatal to start-up.
Status setup_app(const shell::AppHandle& app);

}  // namespace qd::lib
