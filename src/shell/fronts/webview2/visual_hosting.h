#pragma once
// Visual hosting of a web view (Windows only): the window composes the page as a DirectComposition
// visual instead of showing a child window of the runtime, and hands the page its mouse input.
//
// A layered window with WS_EX_TRANSPARENT lets every click through to the windows beneath, and a
// layered window whose web view is a child window paints the page's transparent pixels white; a
// no-redirection window that composes a visual has no layered bitmap to paint, so the bar can
// stay layered and switch only WS_EX_TRANSPARENT. DirectComposition comes from dcomp.dll, loaded
// when first asked for, so that the program starts where it is missing.

#include <memory>
#include <string>

#include "base/expected.h"
#include "shell/fronts/webview2/com_handler.h"
#include "shell/fronts/webview2/webview2_sdk.h"

struct IDCompositionDevice;
struct IDCompositionTarget;
struct IDCompositionVisual;

namespace qd::shell::webview2 {

// A window's composition: a device, a target bound to the window above anything else it shows,
// and the target's root visual, where the web view composes its page.
class WindowComposition {
 public:
  // The composition of `window`, or why the system cannot make it (no dcomp.dll, or a
  // DirectComposition that makes no device, as under Wine).
  static Expected<std::unique_ptr<WindowComposition>> create(HWND window);
  ~WindowComposition();
  WindowComposition(const WindowComposition&) = delete;
  WindowComposition& operator=(const WindowComposition&) = delete;

  // The visual to give the web view (put_RootVisualTarget).
  IUnknown* root_visual() const;
  // Shows what the visual holds (the device's Commit).
  HRESULT commit();

 private:
  WindowComposition() = default;
  Com<IDCompositionDevice> device_;
  Com<IDCompositionTarget> target_;
  Com<IDCompositionVisual> visual_;
};

// What forward_mouse_input keeps of a window between calls.
struct MouseForwarding {
  bool leave_tracked = false;  // WM_MOUSELEAVE asked for
  WPARAM buttons = 0;          // the MK_ buttons the page believes held
  POINT last{};                // where the page last heard the pointer, in client coordinates
};

// Hands a mouse message of the window's client area to its visual-hosted web view: the pointer
// in client coordinates, the buttons and keys held, the wheel's turn. A pressed button captures
// the mouse until every button is up, so that a drag leaving the window goes on; the first move
// asks for WM_MOUSELEAVE, which the page hears as the pointer leaving. When another window takes
// the capture while a button is held (a window drag enters the system's move loop, which keeps
// the release for itself), the page hears each held button released where it last saw the
// pointer. Touch and pen are not taken here: Windows turns them into mouse messages. False for a
// message that is not one of these.
bool forward_mouse_input(ICoreWebView2CompositionController* controller, HWND window, UINT message,
                         WPARAM wparam, LPARAM lparam, MouseForwarding& state);

}  // namespace qd::shell::webview2
