// The wall clock: the real one unless a test has set it.

#include "platform/clock.h"

#include "platform/sim/state.h"

namespace qd::platform {

std::chrono::system_clock::time_point system_clock_now() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  return s.fixed_clock.value_or(std::chrono::system_clock::now());
}

}  // namespace qd::platform
