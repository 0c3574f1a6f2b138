// Memory and processor figures of the real Linux machine, from /proc.

#include "platform/system_info.h"

#include <fstream>
#include <sstream>
#include <string>

namespace qd::platform {

Expected<MemoryStatus> read_memory_status() {
  std::ifstream meminfo("/proc/meminfo");
  if (!meminfo) return unexpected(std::string("/proc/meminfo cannot be read"));
  MemoryStatus status;
  bool total = false, available = false;
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib) {
    std::getline(meminfo, unit);
    if (key == "MemTotal:") {
      status.total_bytes = kib * 1024;
      total = true;
    } else if (key == "MemAvailable:") {
      status.available_bytes = kib * 1024;
      available = true;
    }
  }
  if (!total || !available) return unexpected(std::string("/proc/meminfo lacks the totals"));
  return status;
}

Expected<CpuTimes> read_cpu_times() {
  std::ifstream stat("/proc/stat");
  std::string line;
  if (!stat || !std::getline(stat, line) || !line.starts_with("cpu ")) {
    return unexpected(std::string("/proc/stat cannot be read"));
  }
  // user nice system idle iowait irq softirq steal (guest time is inside user and nice).
  std::istringstream fields(line.substr(4));
  std::uint64_t value = 0;
  CpuTimes times;
  for (int i = 0; i < 8 && fields >> value; ++i) {
    times.total += value;
    if (i == 3 || i == 4) times.idle += value;
  }
  return times;
}

}  // namespace qd::platform
