#pragma once
// The shell's windows when a browser shows their pages on Windows: no native window of the dock's
// own, which would only be an empty rectangle over the desktop taking the clicks meant for the
// programs beneath. Each window is a record of its place, size and visibility; the front shows
// and hides the pages themselves (see BrowserFront). Monitors and the cursor are the desktop's.

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "shell/desktop_binding.h"

namespace qd::shell {

class PageDesktop : public DesktopBinding {
 public:
  // `desktop`: the real desktop, asked for its monitors and cursor only.
  explicit PageDesktop(std::shared_ptr<DesktopBinding> desktop) : desktop_(std::move(desktop)) {}

  // The windows are records numbered from 1: no handle of theirs means anything to the platform.
  bool has_native_windows() const override { return false; }
  Expected<NativeWindow> create_window(const NativeWindowSpec& spec) override;
  Status destroy_window(NativeWindow window) override;
  Expected<NativeWindowState> window_state(NativeWindow window) override;
  Status set_visible(NativeWindow window, bool visible) override;
  Status restore(NativeWindow window) override;
  Status focus(NativeWindow window) override;
  Status set_position(NativeWindow window, PhysicalPosition outer_position) override;
  Status set_ignore_cursor(NativeWindow window, bool ignore) override;
  Status start_drag(NativeWindow window) override;
  Expected<std::vector<Monitor>> monitors() override;
  Expected<std::optional<Monitor>> primary_monitor() override;
  Expected<std::optional<Monitor>> monitor_of(NativeWindow window) override;
  Expected<CursorPosition> cursor_position() override;

 private:
  // With the lock held: the window's record, or the error a destroyed native window answers.
  Expected<NativeWindowState*> find(NativeWindow window);
  // Applies `edit` to the window's record, or answers find's error.
  Status change(NativeWindow window, const std::function<void(NativeWindowState&)>& edit);

  std::shared_ptr<DesktopBinding> desktop_;
  std::mutex mutex_;
  std::map<NativeWindow, NativeWindowState> windows_;
  NativeWindow next_ = 1;
};

}  // namespace qd::shell
