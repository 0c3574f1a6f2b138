#pragma once
// The system-activity command: get_system_metrics.

#include <cstdint>

#include "records/result_records.h"
#include "shell/request.h"

namespace qd::lib {

// The figures of one reading: memory in whole MiB (rounded down) and the used share of those
// MiB in percent (0 when the total is under 1 MiB), and the processor load in percent.
records::SystemMetrics system_metrics(std::uint64_t total_bytes, std::uint64_t used_bytes,
                                      float cpu_usage);

// Refreshes memory and processor load under the managed state's lock and answers the figures;
// "poisoned lock: another task failed inside" when a holder of that lock failed.
void invoke_get_system_metrics(shell::Request& request);

}  // namespace qd::lib
