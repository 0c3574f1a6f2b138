#pragma once
// The shell's windows as windows of the platform's desktop (on Linux, windows of this process on
// the simulated Windows desktop), with the platform's monitors and cursor.

#include "shell/desktop_binding.h"

namespace qd::shell {

class PlatformDesktop : public DesktopBinding {
 public:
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
};

}  // namespace qd::shell
