#pragma once
// Top-level windows of the dock's own process, for the window shell: each window the shell shows
// is a window of the desktop too, so that enumeration, the foreground rules and click-through see
// it as they see any other. Show, hide, restore and focus go through ShowWindow and
// SetForegroundWindow (user32.h); this service creates, changes, reads and destroys.

#include <functional>
#include <optional>
#include <string>

#include "base/expected.h"
#include "platform/types.h"

namespace qd::platform {

struct ShellWindowSpec {
  std::string title{};  // UTF-8
  Rect rect{};          // outer rectangle
  bool visible = true;
  bool always_on_top = false;
  bool ignore_cursor = false;  // clicks pass through to the windows below
  // Called when something asks the window to close (WM_CLOSE). Without it the window is
  // destroyed. It runs on the thread that handles the request (the window's owner thread on
  // Windows, the thread that asked on the simulated desktop) and must only hand it on.
  std::function<void()> on_close_requested{};
};

struct ShellWindowChange {
  std::optional<std::string> title{};
  std::optional<Rect> rect{};
  std::optional<bool> always_on_top{};
  std::optional<bool> ignore_cursor{};
};

struct ShellWindowState {
  std::string title{};
  Rect rect{};
  bool visible = false;
  bool minimized = false;
  bool always_on_top = false;
  bool ignore_cursor = false;
};

// Creates the window. Its owner thread handles its messages whatever the caller's thread does:
// on Windows one window thread of the platform layer owns every shell window (so the shell's
// thread, which waits for work without handling window messages, never blocks another thread
// that shows or focuses one); on the simulated desktop the calling thread owns it.
Expected<Hwnd> create_shell_window(const ShellWindowSpec& spec);
Status change_shell_window(Hwnd hwnd, const ShellWindowChange& change);
Expected<ShellWindowState> shell_window_state(Hwnd hwnd);
Status destroy_shell_window(Hwnd hwnd);

}  // namespace qd::platform
