#include "desktop/open_windows.h"

#include <array>
#include <string>
#include <string_view>

#include "desktop/foreground_window.h"
#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/text_encoding.h"
#include "platform/user32.h"

namespace qd::desktop {
namespace {

// The dock's own bar, a window that names itself so, and the desktop's shell window.
constexpr std::array<std::string_view, 3> kExcludedTitles{"Quorin Dock", "Settings",
                                                          "Program Manager"};

bool enum_windows_proc(platform::Hwnd hwnd, platform::LParam list_address) {
  auto& list = *reinterpret_cast<std::vector<records::OpenWindowInfo>*>(list_address);
  if (!platform::IsWindowVisible(hwnd)) return true;
  const int length = platform::GetWindowTextLengthW(hwnd);
  if (length <= 0) return true;
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  platform::GetWindowTextW(hwnd, buffer.data(), length + 1);
  buffer.resize(static_cast<std::size_t>(length));
  std::string title = platform::utf8_from_utf16(buffer);
  std::uint32_t process_id = 0;
  platform::GetWindowThreadProcessId(hwnd, &process_id);
  for (std::string_view excluded : kExcludedTitles) {
    if (title == excluded) return true;
  }
  list.push_back({.id = static_cast<std::uint64_t>(hwnd),
                  .title = std::move(title),
                  .process_name = "pid:" + std::to_string(process_id),
                  .is_minimized = false});
  return true;
}

}  // namespace

Expected<std::vector<records::OpenWindowInfo>> list_open_windows() {
  remember_foreground_window();
  std::vector<records::OpenWindowInfo> list;
  if (!platform::EnumWindows(enum_windows_proc, reinterpret_cast<platform::LParam>(&list))) {
    return unexpected("Falha ao listar janelas: " + platform::last_windows_error_text());
  }
  return list;
}

void focus_window(platform::Hwnd hwnd) {
  platform::ShowWindow(hwnd, platform::SW_RESTORE);
  platform::SetForegroundWindow(hwnd);
}

Status close_window(platform::Hwnd hwnd) {
  if (!platform::PostMessageW(hwnd, platform::WM_CLOSE, 0, 0)) {
    return unexpected("Falha ao fechar janela: " + platform::last_windows_error_text());
  }
  return {};
}

bool is_foreground_fullscreen() {
  const platform::Hwnd foreground = platform::GetForegroundWindow();
  if (foreground == 0) return false;
  const platform::Hwnd desktop = platform::GetDesktopWindow();
  platform::Rect window, screen;
  if (!platform::GetWindowRect(foreground, &window) || !platform::GetWindowRect(desktop, &screen)) {
    return false;
  }
  return window.left <= screen.left && window.top <= screen.top && window.right >= screen.right &&
         window.bottom >= screen.bottom;
}

bool check_fullscreen_app() {
  remember_foreground_window();
  return is_foreground_fullscreen();
}

}  // namespace qd::desktop
