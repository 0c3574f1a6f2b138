#pragma once
// Serves the contribution-fetch script through the simulated web. Internal to the sim.

#include "platform/sim/control.h"

namespace qd::platform::sim::detail {

ScriptOutcome serve_contribution_fetch(const ScriptRun& run);

}  // namespace qd::platform::sim::detail
