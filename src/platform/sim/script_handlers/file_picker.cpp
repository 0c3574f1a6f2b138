#include "platform/sim/script_handlers/file_picker.h"

namespace qd::platform::sim::detail {

ScriptOutcome serve_file_picker(const ScriptRun&) { return {0, ""}; }

}  // namespace qd::platform::sim::detail
