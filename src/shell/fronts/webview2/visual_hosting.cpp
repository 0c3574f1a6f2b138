#include "shell/fronts/webview2/visual_hosting.h"

// clang-format off
#include <windowsx.h>
#include <dcomp.h>
// clang-format on

#include <spdlog/spdlog.h>

#include "platform/error_text.h"

namespace qd::shell::webview2 {
namespace {

// The event kinds are the mouse messages' numbers, and the virtual keys the MK_ flags.
static_assert(COREWEBVIEW2_MOUSE_EVENT_KIND_MOVE == WM_MOUSEMOVE &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_LEFT_BUTTON_DOWN == WM_LBUTTONDOWN &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_LEFT_BUTTON_UP == WM_LBUTTONUP &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_LEFT_BUTTON_DOUBLE_CLICK == WM_LBUTTONDBLCLK &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_RIGHT_BUTTON_DOWN == WM_RBUTTONDOWN &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_RIGHT_BUTTON_UP == WM_RBUTTONUP &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_RIGHT_BUTTON_DOUBLE_CLICK == WM_RBUTTONDBLCLK &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_MIDDLE_BUTTON_DOWN == WM_MBUTTONDOWN &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_MIDDLE_BUTTON_UP == WM_MBUTTONUP &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_MIDDLE_BUTTON_DOUBLE_CLICK == WM_MBUTTONDBLCLK &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_X_BUTTON_DOWN == WM_XBUTTONDOWN &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_X_BUTTON_UP == WM_XBUTTONUP &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_X_BUTTON_DOUBLE_CLICK == WM_XBUTTONDBLCLK &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_WHEEL == WM_MOUSEWHEEL &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_HORIZONTAL_WHEEL == WM_MOUSEHWHEEL &&
              COREWEBVIEW2_MOUSE_EVENT_KIND_LEAVE == WM_MOUSELEAVE);
static_assert(COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_LEFT_BUTTON == MK_LBUTTON &&
              COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_RIGHT_BUTTON == MK_RBUTTON &&
              COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_SHIFT == MK_SHIFT &&
              COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_CONTROL == MK_CONTROL &&
              COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_MIDDLE_BUTTON == MK_MBUTTON &&
              COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_X_BUTTON1 == MK_XBUTTON1 &&
              COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS_X_BUTTON2 == MK_XBUTTON2);

using CreateDeviceFunction = HRESULT(WINAPI*)(IUnknown* rendering_device, REFIID iid, void** device);

std::string failure(std::string_view what, HRESULT result) {
  return std::string(what) + ": " + platform::windows_error_text(static_cast<std::uint32_t>(result));
}

// DCompositionCreateDevice2 of dcomp.dll (Windows 8.1 and later), loaded once and kept.
CreateDeviceFunction create_device_function() {
  static const CreateDeviceFunction function = [] {
    const HMODULE module = ::LoadLibraryW(L"dcomp.dll");
    return module ? reinterpret_cast<CreateDeviceFunction>(
                        reinterpret_cast<void*>(::GetProcAddress(module, "DCompositionCreateDevice2")))
                  : nullptr;
  }();
  return function;
}

}  // namespace

WindowComposition::~WindowComposition() {
  visual_.reset();
  target_.reset();
  device_.reset();
}

Expected<std::unique_ptr<WindowComposition>> WindowComposition::create(HWND window) {
  const CreateDeviceFunction create_device = create_device_function();
  if (!create_device) return unexpected(std::string("dcomp.dll has no DCompositionCreateDevice2"));
  std::unique_ptr<WindowComposition> made(new WindowComposition);
  // No rendering device: the web view brings its own surfaces, the host makes none.
  HRESULT result = create_device(nullptr, __uuidof(IDCompositionDevice), reinterpret_cast<void**>(made->device_.put()));
  if (FAILED(result) || !made->device_) return unexpected(failure("DirectComposition makes no device", result));
  result = made->device_->CreateTargetForHwnd(window, TRUE, made->target_.put());
  if (FAILED(result) || !made->target_) return unexpected(failure("the window cannot be a composition target", result));
  result = made->device_->CreateVisual(made->visual_.put());
  if (FAILED(result) || !made->visual_) return unexpected(failure("DirectComposition makes no visual", result));
  result = made->target_->SetRoot(made->visual_.get());
  if (FAILED(result)) return unexpected(failure("the window's root visual cannot be set", result));
  return made;
}

IUnknown* WindowComposition::root_visual() const { return visual_.get(); }

HRESULT WindowComposition::commit() { return device_->Commit(); }

namespace {

constexpr WPARAM kButtons = MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_XBUTTON1 | MK_XBUTTON2;

void send_mouse(ICoreWebView2CompositionController* controller, UINT message, WPARAM keys, UINT32 data,
                POINT point) {
  const HRESULT result =
      controller->SendMouseInput(static_cast<COREWEBVIEW2_MOUSE_EVENT_KIND>(message),
                                 static_cast<COREWEBVIEW2_MOUSE_EVENT_VIRTUAL_KEYS>(keys), data, point);
  // A web view that is closing takes no input, and a pointer moves often: noted quietly.
  if (FAILED(result)) spdlog::debug("WebView2: a mouse message was not taken: {}", failure("SendMouseInput", result));
}

// The capture went elsewhere with buttons held: the page hears them released, one by one.
void release_held_buttons(ICoreWebView2CompositionController* controller, MouseForwarding& state) {
  struct Release {
    WPARAM button;
    UINT message;
    UINT32 data;
  };
  static constexpr Release kReleases[] = {
      {MK_LBUTTON, WM_LBUTTONUP, 0},          {MK_RBUTTON, WM_RBUTTONUP, 0},
      {MK_MBUTTON, WM_MBUTTONUP, 0},          {MK_XBUTTON1, WM_XBUTTONUP, XBUTTON1},
      {MK_XBUTTON2, WM_XBUTTONUP, XBUTTON2},
  };
  for (const Release& release : kReleases) {
    if ((state.buttons & release.button) == 0) continue;
    state.buttons &= ~release.button;
    send_mouse(controller, release.message, state.buttons, release.data, state.last);
  }
}

}  // namespace

bool forward_mouse_input(ICoreWebView2CompositionController* controller, HWND window, UINT message,
                         WPARAM wparam, LPARAM lparam, MouseForwarding& state) {
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  WPARAM keys = GET_KEYSTATE_WPARAM(wparam);
  UINT32 data = 0;
  switch (message) {
    case WM_CAPTURECHANGED:
      // lParam: the window that takes the capture (this one when it took it itself).
      if (reinterpret_cast<HWND>(lparam) != window) release_held_buttons(controller, state);
      return true;
    case WM_MOUSEMOVE:
      if (!state.leave_tracked) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        state.leave_tracked = ::TrackMouseEvent(&track) != FALSE;
      }
      break;
    case WM_MOUSELEAVE:
      state.leave_tracked = false;
      point = {};
      keys = 0;
      break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
      data = GET_XBUTTON_WPARAM(wparam);
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      ::SetCapture(window);
      break;
    case WM_XBUTTONUP:
      data = GET_XBUTTON_WPARAM(wparam);
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
      // Noted first: releasing the capture sends WM_CAPTURECHANGED at once.
      state.buttons = keys & kButtons;
      if (state.buttons == 0 && ::GetCapture() == window) ::ReleaseCapture();
      break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // The wheel's messages carry the pointer in screen coordinates.
      data = static_cast<UINT32>(static_cast<INT32>(GET_WHEEL_DELTA_WPARAM(wparam)));
      ::ScreenToClient(window, &point);
      break;
    default:
      return false;
  }
  state.buttons = keys & kButtons;
  if (message != WM_MOUSELEAVE) state.last = point;
  send_mouse(controller, message, keys, data, point);
  return true;
}

}  // namespace qd::shell::webview2
