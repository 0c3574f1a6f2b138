#pragma once
// The dock window (label `main`) on the desktop: its placement at the top or bottom of a
// monitor's work area, the monitor list of the settings panel, click-through, dragging and the
// cursor inside it. Every routine goes through the window shell and never reports a failed query
// as anything but "nothing happens" (null, an empty list), except the two window operations that
// the page asked for.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "records/result_records.h"
#include "shell/app_handle.h"
#include "shell/geometry.h"

namespace qd::lib {

inline constexpr std::string_view kDockWindowLabel = "main";

// The click-through state last requested for the dock window; false at start. Set during setup,
// exchanged by set_ignore_cursor_events, left alone by start_drag_window, so it can differ from
// the window's real state.
inline std::atomic<bool> CLICK_THROUGH{false};

// Where the dock window's outer top-left corner goes on a work area: centred horizontally, 6
// pixels below the top when `position` is exactly "top", else 4 pixels above the bottom. Signed
// 32-bit arithmetic that wraps instead of overflowing; halves truncate toward zero.
shell::PhysicalPosition dock_window_position(const shell::PhysicalRect& work_area,
                                             const shell::PhysicalSize& outer_size,
                                             const std::optional<std::string>& position);

// The outer size used when the window's cannot be read.
inline constexpr shell::PhysicalSize kFallbackDockSize{1360, 480};

// Moves the dock window onto the monitor at `monitor_index` of the shell's list, or, without an
// index, onto the window's current monitor, else the primary one. A missing window, monitor or
// index past the end leaves the window where it is. Never fails.
void place_dock_window(const shell::AppHandle& app, const std::optional<std::string>& position,
                       std::optional<std::uint64_t> monitor_index);

// "Tela N (device)", the device name without its leading "\\.\" prefixes; "Tela N (Tela N)"
// for a monitor without a device name. `number` counts from 1.
std::string monitor_label(std::uint64_t number, const std::optional<std::string>& device_name);

// The monitors in the shell's order, the dock window's own marked current. Empty without a dock
// window or when the monitors cannot be read.
std::vector<records::MonitorInfo> list_monitors(const shell::AppHandle& app);

// Click-through on (true) or off for the dock window, unless the flag already holds `ignore`.
// Error: "Falha ao atualizar click-through: <shell error>".
Status set_ignore_cursor_events(const shell::AppHandle& app, bool ignore);

// Makes the dock window clickable again and starts moving it with the mouse.
// Error: "Falha ao arrastar janela: <shell error>".
Status start_drag_window(const shell::AppHandle& app);

// The cursor's offset from the dock window's client area in logical pixels, when it is inside
// (edges included); none otherwise or when a query fails.
std::optional<std::pair<double, double>> get_cursor_in_window(const shell::AppHandle& app);

}  // namespace qd::lib
