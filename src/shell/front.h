#pragma once
// A front shows the shell's windows to the user and carries the pages' calls and events. The
// shell tells it about its windows on the event-loop thread.

#include <string_view>

#include "base/expected.h"

namespace qd::shell {

class AppHandle;
class Window;

class Front {
 public:
  virtual ~Front() = default;
  // Starts serving, before the windows exist.
  virtual Status start(const AppHandle& app) = 0;
  virtual void window_created(const Window& window) = 0;
  virtual void window_shown(const Window& window) = 0;
  // A front whose pages are not inside the desktop's windows hides them itself.
  virtual void window_hidden(const Window&) {}
  virtual void window_destroyed(std::string_view label) = 0;
  // The application is exiting and its events still reach the pages: a front whose pages can
  // outlive it asks them to close now. Runs on the event-loop thread, before stop().
  virtual void close_pages() {}
  // Stops serving; pending calls are answered or dropped.
  virtual void stop() = 0;
};

}  // namespace qd::shell
