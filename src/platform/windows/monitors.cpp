// Monitors and the cursor, from the system.

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

// Every monitor query ends here: a handle from an enumeration, a point or a window becomes a
// MonitorInfo, or nullopt when the handle is null or the system no longer describes it.
std::optional<MonitorInfo> describe(HMONITOR monitor) {
  MONITORINFOEXW info{};
  // GetMonitorInfoW reads the size to learn that the larger structure, with the device name, was
  // passed.
  info.cbSize = sizeof info;
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) return std::nullopt;
  MonitorInfo out;
  out.device_name = win::narrow(info.szDevice, std::wcslen(info.szDevice));
  out.bounds = win::from_rect(info.rcMonitor);
  out.work_area = win::from_rect(info.rcWork);
  out.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  UINT dpi_x = 96, dpi_y = 96;
  if (SUCCEEDED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) {
    // 96 DPI is 100%, so 144 gives 1.5; if the query fails, the scale keeps MonitorInfo's default.
    out.scale_factor = dpi_x / 96.0;
  }
  return out;
}

BOOL CALLBACK collect(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  if (auto info = describe(monitor)) {
    reinterpret_cast<std::vector<MonitorInfo>*>(list)->push_back(*info);
  }
  // FALSE would end the enumeration, so a monitor that cannot be described is left out and the
  // rest still follow.
  return TRUE;
}

}  // namespace

Expected<std::vector<MonitorInfo>> list_monitors() {
  std::vector<MonitorInfo> monitors;
  if (!::EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&monitors))) {
    return unexpected(windows_error_text(::GetLastError()));
  }
  return monitors;
}

std::optional<MonitorInfo> primary_monitor() {
  // The primary monitor's top-left corner is the origin of the virtual screen.
  return describe(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

std::optional<MonitorInfo> monitor_from_window(Hwnd hwnd) {
  return describe(::MonitorFromWindow(win::to_hwnd(hwnd), MONITOR_DEFAULTTONULL));
}

Expected<Point> cursor_position() {
  POINT point{};
  if (!::GetCursorPos(&point)) return unexpected(windows_error_text(::GetLastError()));
  return Point{point.x, point.y};
}

}  // namespace qd::platform
