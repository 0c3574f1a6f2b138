#include "shell/fronts/webview2/win32_desktop.h"

#include <fmt/format.h>

#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/page_presence.h"

namespace qd::shell::webview2 {
namespace {

Status not_ours(NativeWindow window) {
  return unexpected(fmt::format("{:#x} is not a window of the dock", window));
}

}  // namespace

Win32Desktop::Win32Desktop(std::shared_ptr<UiThread> ui,
                           const std::optional<manifest::RgbaImage>& icon)
    : ui_(std::move(ui)), icon_(icon ? icon_from_image(*icon) : nullptr) {}

Win32Desktop::~Win32Desktop() {
  if (icon_) ::DestroyIcon(static_cast<HICON>(icon_));
}

Expected<NativeWindow> Win32Desktop::create_window(const NativeWindowSpec& spec) {
  Expected<NativeWindow> created = unexpected(std::string("the window was not created"));
  Status ran = ui_->run([&] {
    auto hwnd = create_host_window(spec, static_cast<HICON>(icon_));
    created = hwnd ? Expected<NativeWindow>(from_hwnd(*hwnd))
                   : Expected<NativeWindow>(unexpected(hwnd.error()));
  });
  if (!ran) return unexpected(ran.error());
  return created;
}

Status Win32Desktop::destroy_window(NativeWindow window) {
  Status destroyed;
  Status ran = ui_->run([&] {
    const HWND hwnd = to_hwnd(window);
    if (!host_window(hwnd)) {
      destroyed = not_ours(window);
    } else if (!::DestroyWindow(hwnd)) {
      destroyed = unexpected(last_error_text("the window cannot be destroyed"));
    }
  });
  if (!ran) return ran;
  return destroyed;
}

Status Win32Desktop::set_ignore_cursor(NativeWindow window, bool ignore) {
  Status changed;
  Status ran = ui_->run([&] {
    const HWND hwnd = to_hwnd(window);
    if (!host_window(hwnd)) {
      changed = not_ours(window);
      return;
    }
    ask_click_through(hwnd, ignore);
  });
  if (!ran) return ran;
  return changed;
}

Status Win32Desktop::start_drag(NativeWindow window) {
  // The system's move loop, as if the mouse had pressed the caption. It runs until the button
  // is released, so it is posted rather than waited for; with the button already up there is
  // nothing to drag.
  const HWND hwnd = to_hwnd(window);
  if (!::IsWindow(hwnd)) return not_ours(window);
  if (!ui_->post([hwnd] {
        const int primary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        if (!host_window(hwnd) || (::GetAsyncKeyState(primary) & 0x8000) == 0) return;
        ::ReleaseCapture();
        ::SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      })) {
    return unexpected(std::string("the window thread has ended"));
  }
  return {};
}

}  // namespace qd::shell::webview2
