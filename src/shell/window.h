#pragma once
// A window of the shell: a native window of the desktop showing one page. Every operation runs
// on the event-loop thread (at once when called there); a handle to a destroyed window answers
// errors.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/expected.h"
#include "manifest/window_definition.h"
#include "shell/desktop_binding.h"
#include "shell/geometry.h"

namespace qd::shell {

struct AppCore;
struct WindowRecord;

class Window {
 public:
  Window(std::shared_ptr<AppCore> core, std::shared_ptr<WindowRecord> record);

  const std::string& label() const;
  const manifest::WindowDefinition& definition() const;

  Status show() const;
  Status hide() const;
  Status unminimize() const;
  Status set_focus() const;
  Expected<bool> is_visible() const;

  // The platform's handle of the window. Error: a window that a page shows has none (its number
  // is the shell's own), so nothing hands it to the platform's window functions.
  Expected<NativeWindow> native_handle() const;
  Expected<PhysicalPosition> outer_position() const;
  Expected<PhysicalSize> outer_size() const;
  Expected<PhysicalPosition> inner_position() const;  // the client area's top-left corner
  Expected<PhysicalSize> inner_size() const;
  Expected<double> scale_factor() const;
  // Where the cursor is in the client area, in logical pixels (its offset divided by the scale
  // factor); none when it is outside. Unlike the other operations it runs on the calling thread,
  // with no hop to the event loop: it only reads the desktop, whose reads any thread may make.
  Expected<std::optional<std::pair<double, double>>> cursor_in_client_area() const;
  Expected<std::optional<Monitor>> current_monitor() const;

  Status set_position(PhysicalPosition outer_position) const;
  // True: the mouse passes through the whole window to the windows below.
  Status set_ignore_cursor_events(bool ignore) const;
  // Moves the window with the mouse while the button is held.
  Status start_dragging() const;

  // Asks the window to close, as the user does: the window-event rule may prevent it.
  Status close() const;
  // Destroys the window without asking.
  Status destroy() const;

 private:
  std::shared_ptr<AppCore> core_;
  std::shared_ptr<WindowRecord> record_;
};

enum class WindowEventKind { kCloseRequested, kDestroyed };

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  WindowEventKind kind() const { return kind_; }
  // Only meaningful for a close request: the window stays.
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

// Called on the event-loop thread for every event of every window.
using WindowEventHandler = std::function<void(const Window&, WindowEvent&)>;

}  // namespace qd::shell
