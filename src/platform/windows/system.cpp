// Memory, processor times, random bytes and the clock, from the system.

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

std::uint64_t ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

Expected<MemoryStatus> read_memory_status() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return unexpected(windows_error_text(::GetLastError()));
  return MemoryStatus{status.ullTotalPhys, status.ullAvailPhys};
}

Expected<CpuTimes> read_cpu_times() {
  FILETIME idle{}, kernel{}, user{};
  if (!::GetSystemTimes(&idle, &kernel, &user)) {
    return unexpected(windows_error_text(::GetLastError()));
  }
  // Kernel time includes the idle time.
  return CpuTimes{ticks(idle), ticks(kernel) + ticks(user)};
}

Status fill_random_bytes(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - filled, 1u << 20));
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, bytes.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return unexpected(std::string("BCryptGenRandom failed"));
    filled += chunk;
  }
  return {};
}

std::chrono::system_clock::time_point system_clock_now() {
  return std::chrono::system_clock::now();
}

}  // namespace qd::platform
