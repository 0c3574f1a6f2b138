#pragma once

#include "platform/sim/control.h"

namespace qd::platform::sim::detail {

// The open-file dialog on the simulated desktop, where nobody sits at the dialog: it is
// cancelled and prints nothing. A test that plays the user choosing a file serves the script
// with its own handler (register_script_handler).
ScriptOutcome serve_file_picker(const ScriptRun& run);

}  // namespace qd::platform::sim::detail
