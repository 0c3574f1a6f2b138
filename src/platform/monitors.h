#pragma once
// The monitors of the desktop and the mouse cursor, for the window shell and the dock's
// placement. Positions and sizes are physical pixels of the virtual desktop.

#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "platform/types.h"

namespace qd::platform {

struct MonitorInfo {
  std::optional<std::string> device_name{};  // e.g. \\.\DISPLAY1
  Rect bounds{};
  Rect work_area{};  // what the task bar and app bars leave free
  double scale_factor = 1.0;
  bool primary = false;
};

// Every monitor, in the system's order.
Expected<std::vector<MonitorInfo>> list_monitors();
std::optional<MonitorInfo> primary_monitor();
// The monitor that holds the larger part of the window; none when the window is on none.
std::optional<MonitorInfo> monitor_from_window(Hwnd hwnd);
Expected<Point> cursor_position();

}  // namespace qd::platform
