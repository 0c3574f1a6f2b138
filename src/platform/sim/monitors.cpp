// Monitors and the cursor of the simulated desktop, as the control API sets them (one 1920x1080
// monitor at scale 1.0, its work area above a 40-pixel task bar, by default).

#include "platform/monitors.h"

#include <algorithm>

#include "platform/sim/state.h"

namespace qd::platform {

Expected<std::vector<MonitorInfo>> list_monitors() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  return s.monitors;
}

std::optional<MonitorInfo> primary_monitor() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  for (const auto& monitor : s.monitors) {
    if (monitor.primary) return monitor;
  }
  return std::nullopt;
}

std::optional<MonitorInfo> monitor_from_window(Hwnd hwnd) {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  const auto* w = sim::detail::find_window(s, hwnd);
  if (!w) return std::nullopt;
  std::optional<MonitorInfo> best;
  std::int64_t best_area = 0;
  for (const auto& monitor : s.monitors) {
    const std::int64_t width =
        std::min(w->rect.right, monitor.bounds.right) - std::max(w->rect.left, monitor.bounds.left);
    const std::int64_t height =
        std::min(w->rect.bottom, monitor.bounds.bottom) - std::max(w->rect.top, monitor.bounds.top);
    if (width > 0 && height > 0 && width * height > best_area) {
      best_area = width * height;
      best = monitor;
    }
  }
  return best;
}

Expected<Point> cursor_position() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  return s.cursor;
}

}  // namespace qd::platform
