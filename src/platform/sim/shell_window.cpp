// Shell windows on the simulated desktop: windows of this process owned by the creating thread.
// A visible new window takes the foreground when the foreground rules let this process have it.

#include "platform/shell_window.h"

#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/sim/state.h"
#include "platform/text_encoding.h"

namespace qd::platform {

using sim::detail::State;

Expected<Hwnd> create_shell_window(const ShellWindowSpec& spec) {
  State& s = sim::detail::state();
  std::unique_lock lock(s.mutex);
  sim::detail::current_thread_state(lock);
  sim::detail::SimWindow w;
  w.hwnd = s.next_hwnd;
  s.next_hwnd += 0x10;
  w.title = utf16_from_utf8(spec.title);
  w.process_id = s.own_process_id;
  w.thread_id = sim::detail::current_thread_id();
  w.visible = spec.visible;
  w.always_on_top = spec.always_on_top;
  w.ignore_cursor = spec.ignore_cursor;
  w.shell_window = true;
  w.rect = spec.rect;
  w.on_close_requested = spec.on_close_requested;
  const Hwnd hwnd = w.hwnd;
  s.windows.emplace(hwnd, std::move(w));
  sim::detail::raise_window(s, hwnd);
  const auto* front = sim::detail::find_window(s, s.foreground);
  if (spec.visible && (!front || front->process_id == s.own_process_id)) s.foreground = hwnd;
  return hwnd;
}

Status change_shell_window(Hwnd hwnd, const ShellWindowChange& change) {
  State& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  auto* w = sim::detail::find_window(s, hwnd);
  if (!w || !w->shell_window) return unexpected(windows_error_text(ERROR_INVALID_WINDOW_HANDLE));
  if (change.title) w->title = utf16_from_utf8(*change.title);
  if (change.rect) w->rect = *change.rect;
  if (change.ignore_cursor) w->ignore_cursor = *change.ignore_cursor;
  if (change.always_on_top && *change.always_on_top != w->always_on_top) {
    w->always_on_top = *change.always_on_top;
    sim::detail::raise_window(s, hwnd);
  }
  return {};
}

Expected<ShellWindowState> shell_window_state(Hwnd hwnd) {
  State& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  const auto* w = sim::detail::find_window(s, hwnd);
  if (!w || !w->shell_window) return unexpected(windows_error_text(ERROR_INVALID_WINDOW_HANDLE));
  return ShellWindowState{utf8_from_utf16(w->title), w->rect,         w->visible, w->minimized,
                          w->always_on_top,          w->ignore_cursor};
}

Status destroy_shell_window(Hwnd hwnd) {
  State& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  const auto* w = sim::detail::find_window(s, hwnd);
  if (!w || !w->shell_window) return unexpected(windows_error_text(ERROR_INVALID_WINDOW_HANDLE));
  sim::detail::remove_window_locked(s, hwnd);
  return {};
}

}  // namespace qd::platform
