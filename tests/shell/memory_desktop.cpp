#include "memory_desktop.h"

#include <fmt/format.h>

namespace qd::shell {

std::vector<Monitor> default_monitors() {
  Monitor monitor;
  monitor.name = "\\\\.\\DISPLAY1";
  monitor.size = {1920, 1080};
  monitor.position = {0, 0};
  monitor.work_area = {{0, 0}, {1920, 1040}};
  monitor.scale_factor = 1.0;
  return {monitor};
}

MemoryDesktop::MemoryDesktop(std::vector<Monitor> monitors) : monitors_(std::move(monitors)) {}

Expected<MemoryDesktop::Entry*> MemoryDesktop::find(NativeWindow window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return unexpected(fmt::format("invalid window handle {:#x}", window));
  return &it->second;
}

Expected<NativeWindow> MemoryDesktop::create_window(const NativeWindowSpec& spec) {
  std::lock_guard lock(mutex_);
  const NativeWindow handle = next_handle_;
  next_handle_ += 0x10;
  Entry entry{spec, {spec.outer, spec.visible, false, spec.ignore_cursor}, 0};
  windows_.emplace(handle, std::move(entry));
  return handle;
}

Status MemoryDesktop::destroy_window(NativeWindow window) {
  std::lock_guard lock(mutex_);
  if (windows_.erase(window) == 0) return unexpected(fmt::format("invalid window handle {:#x}", window));
  if (foreground_ == window) foreground_ = 0;
  return {};
}

Expected<NativeWindowState> MemoryDesktop::window_state(NativeWindow window) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  return (*entry)->state;
}

Status MemoryDesktop::set_visible(NativeWindow window, bool visible) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  (*entry)->state.visible = visible;
  return {};
}

Status MemoryDesktop::restore(NativeWindow window) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  (*entry)->state.minimized = false;
  return {};
}

Status MemoryDesktop::focus(NativeWindow window) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  foreground_ = window;
  return {};
}

Status MemoryDesktop::set_position(NativeWindow window, PhysicalPosition outer_position) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  (*entry)->state.outer.position = outer_position;
  return {};
}

Status MemoryDesktop::set_ignore_cursor(NativeWindow window, bool ignore) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  (*entry)->state.ignore_cursor = ignore;
  return {};
}

Status MemoryDesktop::start_drag(NativeWindow window) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  ++(*entry)->drags;
  return {};
}

Expected<std::vector<Monitor>> MemoryDesktop::monitors() {
  std::lock_guard lock(mutex_);
  return monitors_;
}

Expected<std::optional<Monitor>> MemoryDesktop::primary_monitor() {
  std::lock_guard lock(mutex_);
  // The primary monitor holds the desktop's origin.
  for (const Monitor& monitor : monitors_) {
    if (monitor.position == PhysicalPosition{0, 0}) return std::optional<Monitor>(monitor);
  }
  return std::optional<Monitor>();
}

Expected<std::optional<Monitor>> MemoryDesktop::monitor_of(NativeWindow window) {
  std::lock_guard lock(mutex_);
  auto entry = find(window);
  if (!entry) return unexpected(entry.error());
  const PhysicalRect& r = (*entry)->state.outer;
  std::optional<Monitor> best;
  std::int64_t best_area = 0;
  for (const Monitor& m : monitors_) {
    const std::int64_t left = std::max<std::int64_t>(r.position.x, m.position.x);
    const std::int64_t top = std::max<std::int64_t>(r.position.y, m.position.y);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{r.position.x} + r.size.width,
                                                      std::int64_t{m.position.x} + m.size.width);
    const std::int64_t bottom = std::min<std::int64_t>(
        std::int64_t{r.position.y} + r.size.height, std::int64_t{m.position.y} + m.size.height);
    const std::int64_t area = std::max<std::int64_t>(0, right - left) * std::max<std::int64_t>(0, bottom - top);
    if (area > best_area) {
      best_area = area;
      best = m;
    }
  }
  return best;
}

Expected<CursorPosition> MemoryDesktop::cursor_position() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

void MemoryDesktop::set_cursor(CursorPosition cursor) {
  std::lock_guard lock(mutex_);
  cursor_ = cursor;
}

void MemoryDesktop::minimize(NativeWindow window) {
  std::lock_guard lock(mutex_);
  if (auto entry = find(window)) (*entry)->state.minimized = true;
}

void MemoryDesktop::request_close(NativeWindow window) {
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex_);
    if (auto entry = find(window)) callback = (*entry)->spec.on_close_requested;
  }
  if (callback) callback();
}

NativeWindow MemoryDesktop::foreground() const {
  std::lock_guard lock(mutex_);
  return foreground_;
}

int MemoryDesktop::drags_started(NativeWindow window) const {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.drags;
}

std::size_t MemoryDesktop::window_count() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

}  // namespace qd::shell
