#include "lib/dock_window.h"

#include <fmt/format.h>

namespace qd::lib {
namespace {

// Two's-complement 32-bit arithmetic, as the window system computes positions: defined for every
// input instead of overflowing.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t as_signed(std::uint32_t size) { return static_cast<std::int32_t>(size); }

constexpr std::int32_t kTopGap = 6;
constexpr std::int32_t kBottomGap = 4;
constexpr std::string_view kDevicePrefix = "\\\\.\\";

std::optional<shell::Monitor> chosen_monitor(const shell::AppHandle& app, const shell::Window& dock,
                                             std::optional<std::uint64_t> monitor_index) {
  if (monitor_index) {
    auto monitors = app.available_monitors();
    if (!monitors || *monitor_index >= monitors->size()) return std::nullopt;
    return (*monitors)[*monitor_index];
  }
  if (auto current = dock.current_monitor(); current && *current) return **current;
  if (auto primary = app.primary_monitor(); primary && *primary) return **primary;
  return std::nullopt;
}

}  // namespace

shell::PhysicalPosition dock_window_position(const shell::PhysicalRect& work_area,
                                             const shell::PhysicalSize& outer_size,
                                             const std::optional<std::string>& position) {
  const std::int32_t spare =
      wrapping_sub(as_signed(work_area.size.width), as_signed(outer_size.width));
  const std::int32_t x = wrapping_add(work_area.position.x, spare / 2);
  std::int32_t y = 0;
  if (position == "top") {
    y = wrapping_add(work_area.position.y, kTopGap);
  } else {
    y = wrapping_add(work_area.position.y, as_signed(work_area.size.height));
    y = wrapping_sub(wrapping_sub(y, as_signed(outer_size.height)), kBottomGap);
  }
  return {x, y};
}

void place_dock_window(const shell::AppHandle& app, const std::optional<std::string>& position,
                       std::optional<std::uint64_t> monitor_index) {
  const auto dock = app.get_window(kDockWindowLabel);
  if (!dock) return;
  const auto monitor = chosen_monitor(app, *dock, monitor_index);
  if (!monitor) return;
  const shell::PhysicalSize size = dock->outer_size().value_or(kFallbackDockSize);
  (void)dock->set_position(dock_window_position(monitor->work_area, size, position));
}

std::string monitor_label(std::uint64_t number, const std::optional<std::string>& device_name) {
  if (!device_name) return fmt::format("Tela {} (Tela {})", number, number);
  std::string_view device = *device_name;
  while (device.starts_with(kDevicePrefix)) device.remove_prefix(kDevicePrefix.size());
  return fmt::format("Tela {} ({})", number, device);
}

std::vector<records::MonitorInfo> list_monitors(const shell::AppHandle& app) {
  const auto dock = app.get_window(kDockWindowLabel);
  if (!dock) return {};
  std::optional<shell::Monitor> current;
  if (auto found = dock->current_monitor(); found && *found) current = **found;
  auto monitors = app.available_monitors();
  if (!monitors) return {};

  std::vector<records::MonitorInfo> list;
  list.reserve(monitors->size());
  for (std::uint64_t index = 0; index < monitors->size(); ++index) {
    const shell::Monitor& monitor = (*monitors)[index];
    // Monitors are told apart by origin and width only, as the settings panel always has.
    const bool is_current =
        current ? monitor.position == current->position && monitor.size.width == current->size.width
                : index == 0;
    list.push_back({.index = index,
                    .name = monitor_label(index + 1, monitor.name),
                    .width = monitor.size.width,
                    .height = monitor.size.height,
                    .is_current = is_current});
  }
  return list;
}

Status set_ignore_cursor_events(const shell::AppHandle& app, bool ignore) {
  if (CLICK_THROUGH.exchange(ignore) == ignore) return {};
  const auto dock = app.get_window(kDockWindowLabel);
  if (!dock) return {};
  Status changed = dock->set_ignore_cursor_events(ignore);
  if (!changed) return unexpected("Falha ao atualizar click-through: " + changed.error());
  return {};
}

Status start_drag_window(const shell::AppHandle& app) {
  const auto dock = app.get_window(kDockWindowLabel);
  if (!dock) return {};
  (void)dock->set_ignore_cursor_events(false);
  Status dragging = dock->start_dragging();
  if (!dragging) return unexpected("Falha ao arrastar janela: " + dragging.error());
  return {};
}

std::optional<std::pair<double, double>> get_cursor_in_window(const shell::AppHandle& app) {
  const auto dock = app.get_window(kDockWindowLabel);
  if (!dock) return std::nullopt;
  auto cursor = dock->cursor_in_client_area();
  return cursor ? *cursor : std::nullopt;
}

}  // namespace qd::lib
