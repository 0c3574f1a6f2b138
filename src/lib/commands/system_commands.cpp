#include "lib/commands/system_commands.h"

#include "lib/app_state.h"

namespace qd::lib {

records::SystemMetrics system_metrics(std::uint64_t total_bytes, std::uint64_t used_bytes,
                                      float cpu_usage) {
  records::SystemMetrics metrics;
  metrics.memory_total_mb = total_bytes >> 20;
  metrics.memory_used_mb = used_bytes >> 20;
  metrics.memory_percentage = metrics.memory_total_mb == 0
                                  ? 0.0f
                                  : static_cast<float>(metrics.memory_used_mb) /
                                        static_cast<float>(metrics.memory_total_mb) * 100.0f;
  metrics.cpu_usage = cpu_usage;
  return metrics;
}

void invoke_get_system_metrics(shell::Request& request) {
  const auto state = request.app.state<AppState>();
  records::SystemMetrics metrics;
  {
    auto system = state->system.lock();
    if (!system) return request.responder.reject(system.error());
    platform::SystemInformation& info = **system;
    info.refresh_memory();
    info.refresh_cpu();
    metrics = system_metrics(info.total_memory(), info.used_memory(), info.global_cpu_usage());
  }  // released before the answer
  request.responder.resolve(records::to_json(metrics));
}

}  // namespace qd::lib
