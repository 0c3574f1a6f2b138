#pragma once
// The one seam between the shell and the desktop it runs on. Every window of the shell is a
// native window of that desktop too (on Linux, a window of the simulated desktop owned by this
// process), so window listings, the foreground rules and click-through see the shell's windows
// as they see any other. The shell calls a binding only from its event-loop thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "manifest/window_definition.h"
#include "shell/geometry.h"

namespace qd::shell {

using NativeWindow = std::int64_t;  // the desktop's window handle; 0 is none

struct NativeWindowSpec {
  std::string title;
  PhysicalRect outer;  // outer rectangle, frame included
  bool visible = false;
  bool always_on_top = false;
  bool ignore_cursor = false;
  // The definition the window is built from: a desktop that draws frames and keeps a taskbar
  // takes the window's look (frame, transparency, taskbar button, resizing) from it.
  manifest::WindowDefinition definition;
  // Called when the desktop asks the window to close (the user closes it). May run on any
  // thread; it only hands the request to the shell.
  std::function<void()> on_close_requested;
};

struct NativeWindowState {
  PhysicalRect outer;
  bool visible = false;
  bool minimized = false;
  bool ignore_cursor = false;
};

class DesktopBinding {
 public:
  virtual ~DesktopBinding() = default;

  // Whether the handles of the shell's windows are windows of the platform, which the platform's
  // window functions may be handed. A desktop whose windows are only records of their own
  // numbers (the pages' desktop) answers false: those numbers may name another program's window.
  virtual bool has_native_windows() const { return true; }

  virtual Expected<NativeWindow> create_window(const NativeWindowSpec& spec) = 0;
  virtual Status destroy_window(NativeWindow window) = 0;
  virtual Expected<NativeWindowState> window_state(NativeWindow window) = 0;

  virtual Status set_visible(NativeWindow window, bool visible) = 0;
  virtual Status restore(NativeWindow window) = 0;  // out of the minimised state
  virtual Status focus(NativeWindow window) = 0;    // foreground window
  virtual Status set_position(NativeWindow window, PhysicalPosition outer_position) = 0;
  virtual Status set_ignore_cursor(NativeWindow window, bool ignore) = 0;
  // The system's move loop with the pressed mouse button.
  virtual Status start_drag(NativeWindow window) = 0;

  // Every monitor, in the desktop's order.
  virtual Expected<std::vector<Monitor>> monitors() = 0;
  virtual Expected<std::optional<Monitor>> primary_monitor() = 0;
  // The monitor that holds the larger part of the window; none when it is on none.
  virtual Expected<std::optional<Monitor>> monitor_of(NativeWindow window) = 0;
  virtual Expected<CursorPosition> cursor_position() = 0;
};

}  // namespace qd::shell
