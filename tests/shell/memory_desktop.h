#pragma once
// A desktop held in memory for the shell's own tests: the shell's windows, the monitors and the
// cursor, with nothing behind them and no state shared between tests.

#include <map>
#include <mutex>
#include <vector>

#include "shell/desktop_binding.h"

namespace qd::shell {

// One 1920x1080 monitor at scale 1.0 whose work area stops above a 40-pixel task bar.
std::vector<Monitor> default_monitors();

class MemoryDesktop : public DesktopBinding {
 public:
  explicit MemoryDesktop(std::vector<Monitor> monitors = default_monitors());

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

  // What tests set and read.
  void set_cursor(CursorPosition cursor);
  void minimize(NativeWindow window);
  void request_close(NativeWindow window);  // as if the user closed the window
  NativeWindow foreground() const;
  int drags_started(NativeWindow window) const;
  std::size_t window_count() const;

 private:
  struct Entry {
    NativeWindowSpec spec;
    NativeWindowState state;
    int drags = 0;
  };
  Expected<Entry*> find(NativeWindow window);

  mutable std::mutex mutex_;
  std::vector<Monitor> monitors_;
  std::map<NativeWindow, Entry> windows_;
  NativeWindow next_handle_ = 0x10010;
  NativeWindow foreground_ = 0;
  CursorPosition cursor_;
};

}  // namespace qd::shell
