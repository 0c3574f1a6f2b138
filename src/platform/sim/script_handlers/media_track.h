#pragma once
// Serves the media-track script from the simulated media session. Internal to the sim.

#include "platform/sim/control.h"

namespace qd::platform::sim::detail {

ScriptOutcome serve_media_track(const ScriptRun& run);

}  // namespace qd::platform::sim::detail
