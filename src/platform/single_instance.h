#pragma once
// One dock at a time. On Windows that is one per user session (named objects of the user in the
// session's namespace) and one per data folder (a lock file in it); without a data folder the
// session's objects alone. On the simulated desktop one per data folder (a lock file in it), so
// that tests and Linux runs with their own data folders stay apart; without one a start is alone
// on its simulated desktop, which is its process's own. The first start holds the claim for the
// rest of its process; a later start asks it to come forward and leaves once the running dock has
// confirmed the request.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/expected.h"

namespace qd::platform {

enum class InstanceRole {
  kFirst,       // this process is the dock: it holds the claim until it ends
  kHandedOver,  // another dock runs and has confirmed that it comes forward
};

struct InstanceClaim {
  InstanceRole role = InstanceRole::kFirst;
  // Not empty: the first start holds the data folder's lock alone, and why (the session's named
  // objects are held by another program, or the dock that holds them did not answer). Later
  // starts then cannot bring it forward.
  std::string warning{};
};

// `data_folder`: none when it cannot be made. Error: why neither holding nor handing over is
// possible (another dock holds the data folder but cannot be reached, the lock itself fails, or
// the session's objects cannot be trusted and there is no data folder to lock); the caller must
// not start a second dock.
Expected<InstanceClaim> claim_single_instance(
    const std::optional<std::filesystem::path>& data_folder);

// After a successful claim: `activate` runs on a thread of the platform layer each time a later
// start asks this dock to come forward (a request that came before is delivered at once).
void on_instance_activation(std::function<void()> activate);

}  // namespace qd::platform
