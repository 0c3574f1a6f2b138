#include "shell/fronts/browser/page_desktop.h"

#include <fmt/format.h>

#include <algorithm>

namespace qd::shell {
namespace {

std::int64_t overlap(const PhysicalRect& a, const PhysicalRect& b) {
  const auto span = [](std::int64_t a0, std::int64_t a_size, std::int64_t b0, std::int64_t b_size) {
    return std::max<std::int64_t>(0, std::min(a0 + a_size, b0 + b_size) - std::max(a0, b0));
  };
  return span(a.position.x, a.size.width, b.position.x, b.size.width) *
         span(a.position.y, a.size.height, b.position.y, b.size.height);
}

}  // namespace

Expected<NativeWindowState*> PageDesktop::find(NativeWindow window) {
  const auto found = windows_.find(window);
  if (found == windows_.end()) return unexpected(fmt::format("no window {:#x}", window));
  return &found->second;
}

Expected<NativeWindow> PageDesktop::create_window(const NativeWindowSpec& spec) {
  std::lock_guard lock(mutex_);
  const NativeWindow window = next_++;
  windows_[window] = NativeWindowState{spec.outer, spec.visible, false, spec.ignore_cursor};
  return window;
}

Status PageDesktop::destroy_window(NativeWindow window) {
  std::lock_guard lock(mutex_);
  if (!windows_.erase(window)) return unexpected(fmt::format("no window {:#x}", window));
  return {};
}

Expected<NativeWindowState> PageDesktop::window_state(NativeWindow window) {
  std::lock_guard lock(mutex_);
  auto state = find(window);
  if (!state) return unexpected(state.error());
  return **state;
}

Status PageDesktop::change(NativeWindow window,
                           const std::function<void(NativeWindowState&)>& edit) {
  std::lock_guard lock(mutex_);
  auto state = find(window);
  if (!state) return unexpected(state.error());
  edit(**state);
  return {};
}

Status PageDesktop::set_visible(NativeWindow window, bool visible) {
  return change(window, [&](NativeWindowState& state) { state.visible = visible; });
}

// A page is never minimised by the dock, and the browser brings its own window forward.
Status PageDesktop::restore(NativeWindow window) {
  return change(window, [](NativeWindowState& state) { state.minimized = false; });
}

Status PageDesktop::focus(NativeWindow window) {
  return change(window, [](NativeWindowState&) {});
}

Status PageDesktop::set_position(NativeWindow window, PhysicalPosition outer_position) {
  return change(window, [&](NativeWindowState& state) { state.outer.position = outer_position; });
}

Status PageDesktop::set_ignore_cursor(NativeWindow window, bool ignore) {
  return change(window, [&](NativeWindowState& state) { state.ignore_cursor = ignore; });
}

// The browser's own title bar moves the page.
Status PageDesktop::start_drag(NativeWindow window) {
  return change(window, [](NativeWindowState&) {});
}

Expected<std::vector<Monitor>> PageDesktop::monitors() { return desktop_->monitors(); }

Expected<std::optional<Monitor>> PageDesktop::primary_monitor() {
  return desktop_->primary_monitor();
}

// The monitor holding the larger part of the window's recorded rectangle, as for a real window.
Expected<std::optional<Monitor>> PageDesktop::monitor_of(NativeWindow window) {
  PhysicalRect outer;
  {
    std::lock_guard lock(mutex_);
    auto state = find(window);
    if (!state) return unexpected(state.error());
    outer = (*state)->outer;
  }
  auto all = desktop_->monitors();
  if (!all) return unexpected(all.error());
  std::optional<Monitor> best;
  std::int64_t best_area = 0;
  for (const Monitor& monitor : *all) {
    const std::int64_t area = overlap(outer, PhysicalRect{monitor.position, monitor.size});
    if (area > best_area) {
      best_area = area;
      best = monitor;
    }
  }
  return best;
}

Expected<CursorPosition> PageDesktop::cursor_position() { return desktop_->cursor_position(); }

}  // namespace qd::shell
