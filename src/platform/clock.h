#pragma once
// The wall clock. The simulated desktop lets tests set it; everywhere else it is the system's.

#include <chrono>

namespace qd::platform {

std::chrono::system_clock::time_point system_clock_now();

}  // namespace qd::platform
