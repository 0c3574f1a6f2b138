#pragma once
// The milliseconds since 1 January 1970 UTC that clip ids and image file names carry.

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace qd::clipboard {

// 0 when the clock stands before 1970.
inline std::uint64_t unix_time_millis() {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          platform::system_clock_now().time_since_epoch())
                          .count();
  return millis > 0 ? static_cast<std::uint64_t>(millis) : 0;
}

}  // namespace qd::clipboard
