#include "shell/platform_desktop.h"

#include <fmt/format.h>

#include "platform/constants.h"
#include "platform/monitors.h"
#include "platform/shell_window.h"
#include "platform/user32.h"

namespace qd::shell {
namespace {

platform::Rect to_rect(const PhysicalRect& r) {
  return {r.position.x, r.position.y, r.position.x + static_cast<std::int32_t>(r.size.width),
          r.position.y + static_cast<std::int32_t>(r.size.height)};
}

PhysicalRect from_rect(const platform::Rect& r) {
  return {{r.left, r.top},
          {static_cast<std::uint32_t>(std::max(r.width(), 0)),
           static_cast<std::uint32_t>(std::max(r.height(), 0))}};
}

Monitor from_monitor(const platform::MonitorInfo& m) {
  const PhysicalRect bounds = from_rect(m.bounds);
  return {m.device_name, bounds.size, bounds.position, from_rect(m.work_area), m.scale_factor};
}

Expected<std::optional<Monitor>> from_optional(const std::optional<platform::MonitorInfo>& m) {
  if (!m) return std::optional<Monitor>();
  return std::optional<Monitor>(from_monitor(*m));
}

}  // namespace

Expected<NativeWindow> PlatformDesktop::create_window(const NativeWindowSpec& spec) {
  platform::ShellWindowSpec native;
  native.title = spec.title;
  native.rect = to_rect(spec.outer);
  native.visible = spec.visible;
  native.always_on_top = spec.always_on_top;
  native.ignore_cursor = spec.ignore_cursor;
  native.on_close_requested = spec.on_close_requested;
  return platform::create_shell_window(native);
}

Status PlatformDesktop::destroy_window(NativeWindow window) {
  return platform::destroy_shell_window(window);
}

Expected<NativeWindowState> PlatformDesktop::window_state(NativeWindow window) {
  auto state = platform::shell_window_state(window);
  if (!state) return unexpected(state.error());
  return NativeWindowState{from_rect(state->rect), state->visible, state->minimized,
                           state->ignore_cursor};
}

Status PlatformDesktop::set_visible(NativeWindow window, bool visible) {
  auto state = platform::shell_window_state(window);  // a handle of ours, or an error
  if (!state) return unexpected(state.error());
  platform::ShowWindow(window, visible ? platform::SW_SHOW : platform::SW_HIDE);
  return {};
}

Status PlatformDesktop::restore(NativeWindow window) {
  auto state = platform::shell_window_state(window);
  if (!state) return unexpected(state.error());
  if (state->minimized) platform::ShowWindow(window, platform::SW_RESTORE);
  return {};
}

Status PlatformDesktop::focus(NativeWindow window) {
  auto state = platform::shell_window_state(window);
  if (!state) return unexpected(state.error());
  if (!platform::SetForegroundWindow(window)) {
    return unexpected(fmt::format("the desktop refused the foreground to window {:#x}", window));
  }
  return {};
}

Status PlatformDesktop::set_position(NativeWindow window, PhysicalPosition outer_position) {
  auto state = platform::shell_window_state(window);
  if (!state) return unexpected(state.error());
  platform::ShellWindowChange change;
  change.rect = platform::Rect{outer_position.x, outer_position.y,
                               outer_position.x + state->rect.width(),
                               outer_position.y + state->rect.height()};
  return platform::change_shell_window(window, change);
}

Status PlatformDesktop::set_ignore_cursor(NativeWindow window, bool ignore) {
  platform::ShellWindowChange change;
  change.ignore_cursor = ignore;
  return platform::change_shell_window(window, change);
}

Status PlatformDesktop::start_drag(NativeWindow window) {
  // The move loop belongs to the desktop that shows the window; the simulated desktop has no
  // mouse to move it with, so a drag there only checks that the window is there.
  auto state = platform::shell_window_state(window);
  if (!state) return unexpected(state.error());
  return {};
}

Expected<std::vector<Monitor>> PlatformDesktop::monitors() {
  auto all = platform::list_monitors();
  if (!all) return unexpected(all.error());
  std::vector<Monitor> monitors;
  for (const platform::MonitorInfo& m : *all) monitors.push_back(from_monitor(m));
  return monitors;
}

Expected<std::optional<Monitor>> PlatformDesktop::primary_monitor() {
  return from_optional(platform::primary_monitor());
}

Expected<std::optional<Monitor>> PlatformDesktop::monitor_of(NativeWindow window) {
  return from_optional(platform::monitor_from_window(window));
}

Expected<CursorPosition> PlatformDesktop::cursor_position() {
  auto cursor = platform::cursor_position();
  if (!cursor) return unexpected(cursor.error());
  return CursorPosition{static_cast<double>(cursor->x), static_cast<double>(cursor->y)};
}

}  // namespace qd::shell
