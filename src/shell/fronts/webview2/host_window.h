#pragma once
// The native window that hosts one web view (Windows only). Created on the window thread with
// the styles of its definition; what happens to it (a close request, a new size or place, shown
// or hidden, focus, its end) is reported to the hooks of its HostWindow, which the shell and the
// web view living in it set. Everything here runs on the window thread.

#include <functional>
#include <optional>

#include "base/expected.h"
#include "manifest/rgba_image.h"
#include "shell/desktop_binding.h"
#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {

// The class of every host window.
inline constexpr wchar_t kHostWindowClass[] = L"QuorinDockWindow";

struct HostWindow {
  manifest::WindowDefinition definition;
  std::function<void()> on_close_requested;  // none: the window is destroyed
  // Set by the web view in the window.
  std::function<void(const RECT& client)> on_resized;
  std::function<void()> on_moved;
  std::function<void(bool visible)> on_visibility;
  std::function<void()> on_focus;
  std::function<void()> on_destroy;
};

// Creates the window (shown only when the request says so) with the requested outer rectangle
// and title, and the styles of its definition.
Expected<HWND> create_host_window(const NativeWindowSpec& spec, HICON icon);
// The hooks of a window made by create_host_window, or nullptr.
HostWindow* host_window(HWND hwnd);

// An icon from an RGBA image (alpha kept), or nullptr when it cannot be made.
HICON icon_from_image(const manifest::RgbaImage& image);

}  // namespace qd::shell::webview2
