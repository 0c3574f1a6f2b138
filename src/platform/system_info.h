#pragma once
// The system-information facility: physical memory and the processor load of the whole machine.
// Each refresh reads the system again; the processor load is the share of time spent outside the
// idle state since the previous refresh (since the system started, on the first one).

#include <algorithm>
#include <cstdint>

#include "base/expected.h"

namespace qd::platform {

struct MemoryStatus {
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
};

// Processor time counters of all processors together, in any fixed unit.
struct CpuTimes {
  std::uint64_t idle = 0;
  std::uint64_t total = 0;
};

// What each backend reads from its system.
Expected<MemoryStatus> read_memory_status();
Expected<CpuTimes> read_cpu_times();

class SystemInformation {
 public:
  void refresh_memory();
  void refresh_cpu();

  std::uint64_t total_memory() const { return memory_.total_bytes; }  // bytes
  std::uint64_t used_memory() const {
    return memory_.total_bytes - std::min(memory_.available_bytes, memory_.total_bytes);
  }
  float global_cpu_usage() const { return cpu_usage_; }  // percent, 0 to 100

 private:
  MemoryStatus memory_;
  CpuTimes previous_cpu_;
  float cpu_usage_ = 0.0f;
};

}  // namespace qd::platform
