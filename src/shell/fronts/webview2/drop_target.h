#pragma once
// Drag and drop for a visual-hosted web view (Windows only). Such a web view has no window of its
// own, so OLE finds no drop target under the pointer and refuses every drag over the page: a file
// dropped from Explorer, and also an HTML5 drag inside the page itself (the runtime runs it as an
// OLE drag). The host window registers a target that hands each call to the web view
// (ICoreWebView2CompositionController3), with the pointer in client coordinates as for the mouse.
// Registering needs a thread made by OleInitialize; CoInitializeEx alone makes RegisterDragDrop
// fail.

#include <memory>
#include <string>

#include "base/expected.h"
#include "shell/fronts/webview2/webview2_sdk.h"

namespace qd::shell::webview2 {

// A drop target registered on a window; revoked when this goes, which must be before the window
// does.
class WindowDropTarget {
 public:
  // Registers a target on `window` for the web view of `controller`; the error says why it cannot
  // (a runtime without drag and drop, a thread without OLE).
  static Expected<std::unique_ptr<WindowDropTarget>> register_on(
      HWND window, ICoreWebView2CompositionController* controller);
  ~WindowDropTarget();
  WindowDropTarget(const WindowDropTarget&) = delete;
  WindowDropTarget& operator=(const WindowDropTarget&) = delete;

 private:
  explicit WindowDropTarget(HWND window) : window_(window) {}
  HWND window_;
};

}  // namespace qd::shell::webview2
