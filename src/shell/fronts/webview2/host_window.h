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
#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {

// The class of every host window.
inline constexpr wchar_t kHostWindowClass[] = L"QuorinDockWindow";

struct HostWindow {
  manifest::WindowDefinition definition;
  std::function<void()> on_close_requested;  // none: the window is destroyed
  // How its web view is hosted (the styles follow it): asked by its definition, windowed once
  // the web view falls back to a child window.
  Hosting hosting = Hosting::windowed;
  // Set by the web view in the window.
  std::function<void(const RECT& client)> on_resized;
  std::function<void()> on_moved;
  std::function<void(bool visible)> on_visibility;
  std::function<void()> on_focus;
  std::function<void()> on_destroy;
  // A visual-hosted web view takes the window's mouse messages (true: handled) and says which
  // cursor shows over the client area (nullptr: the class's).
  std::function<bool(UINT message, WPARAM wparam, LPARAM lparam)> on_mouse;
  std::function<HCURSOR()> cursor;
  // A live page shows in the window, and whether the shell last asked it to let clicks through
  // (page_presence.h).
  bool page_live = false;
  bool asked_through = false;
};

// Gives the window a new extended style (nothing when it has it already). A window that becomes
// layered shows nothing until it has its attributes: it gets them fully opaque.
void apply_ex_style(HWND hwnd, std::uint32_t ex_style);

// Whether the message is one of the mouse messages of the client area a web view takes (the loss
// of the mouse capture among them).
bool is_client_mouse_message(UINT message);

// Creates the window (shown only when the request says so) with the requested outer rectangle
// and title, and the styles of its definition.
Expected<HWND> create_host_window(const NativeWindowSpec& spec, HICON icon);
// The hooks of a window made by create_host_window, or nullptr.
HostWindow* host_window(HWND hwnd);

// An icon from an RGBA image (alpha kept), or nullptr when it cannot be made.
HICON icon_from_image(const manifest::RgbaImage& image);

}  // namespace qd::shell::webview2
