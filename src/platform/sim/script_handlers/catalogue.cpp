// The native handlers that serve, on the simulated desktop, the PowerShell scripts the program
// carries (platform/scripts/). Each keeps its script's contract: the environment variables it
// reads, what it writes to standard output (UTF-8) and its exit codes, against the simulated
// state. Each new script gets its handler here, next to the others.

#include "platform/scripts/file_picker.h"
#include "platform/sim/script_handlers/file_picker.h"
#include "platform/sim/state.h"

namespace qd::platform::sim::detail {

void install_builtin_script_handlers(State& s) {
  s.script_handlers.emplace_back(scripts::kFilePickerScript, serve_file_picker);
}

}  // namespace qd::platform::sim::detail
