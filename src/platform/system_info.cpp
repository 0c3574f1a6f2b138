#include "platform/system_info.h"

namespace qd::platform {

void SystemInformation::refresh_memory() {
  if (auto status = read_memory_status()) memory_ = *status;
}

void SystemInformation::refresh_cpu() {
  auto times = read_cpu_times();
  if (!times) return;
  const std::uint64_t total = times->total - std::min(previous_cpu_.total, times->total);
  const std::uint64_t idle = times->idle - std::min(previous_cpu_.idle, times->idle);
  // With no time elapsed between two readings the previous figure stands.
  if (total > 0) {
    const double busy = static_cast<double>(total - std::min(idle, total));
    cpu_usage_ = static_cast<float>(100.0 * busy / static_cast<double>(total));
  }
  previous_cpu_ = *times;
}

}  // namespace qd::platform
