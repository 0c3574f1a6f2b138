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
  // destroyed. It runs on the thread that asked and must only hand the request on.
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

// Creates the window on the calling thread, which becomes its owner thread.
Expected<Hwnd> create_shell_window(const ShellWindowSpec& spec);
Status change_shell_window(Hwnd hwnd, const ShellWindowChange& change);
Expected<ShellWindowState> shell_window_state(Hwnd hwnd);
Status destroy_shell_window(Hwnd hwnd);

}  // namespace qd::platform
