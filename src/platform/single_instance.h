#pragma once
// One dock at a time. On Windows that is one per user session (a named object in the session's
// namespace); on the simulated desktop one per data folder (a lock file in it), so that tests and
// Linux runs with their own data folders stay apart. The first start holds the claim for the rest
// of its process; a later start asks it to come forward and leaves.

#include <filesystem>
#include <functional>

#include "base/expected.h"

namespace qd::platform {

enum class InstanceRole {
  kFirst,       // this process is the dock: it holds the claim until it ends
  kHandedOver,  // another dock runs and has been asked to come forward
};

// Error: the system's error text, when neither holding nor asking is possible.
Expected<InstanceRole> claim_single_instance(const std::filesystem::path& data_folder);

// After a successful claim: `activate` runs on a thread of the platform layer each time a later
// start asks this dock to come forward (a request that came before is delivered at once).
void on_instance_activation(std::function<void()> activate);

}  // namespace qd::platform
