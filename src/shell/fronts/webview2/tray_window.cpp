#include "shell/fronts/webview2/tray_window.h"

#include <spdlog/spdlog.h>

#include <cstring>

#include "platform/windows/window_class.h"
#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/tray_menu.h"
#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {
static_assert(kTrayIconMessage == WM_APP + 1);
constexpr UINT kIconMessage = kTrayIconMessage;

struct TrayWindow::State {
  struct Shown {
    TrayIcon model;
    HICON icon = nullptr;
  };
  ItemChosen on_item;
  SessionEnds on_session_end;
  HWND hwnd = nullptr;
  UINT taskbar_created = 0;
  std::vector<Shown> icons;  // icon n has the id n + 1

  NOTIFYICONDATAW data_of(std::size_t index) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = static_cast<UINT>(index + 1);
    data.uFlags = NIF_MESSAGE | NIF_TIP | (icons[index].icon ? NIF_ICON : 0u);
    data.uCallbackMessage = kIconMessage;
    data.hIcon = icons[index].icon;
    const std::u16string tip = tray_tooltip(icons[index].model.tooltip);
    std::memcpy(data.szTip, tip.data(), tip.size() * sizeof(char16_t));
    return data;
  }

  Status notify_add(std::size_t index) const {
    NOTIFYICONDATAW data = data_of(index);
    if (!::Shell_NotifyIconW(NIM_ADD, &data)) {
      return unexpected(last_error_text("the notification area refused the tray icon"));
    }
    return {};
  }

  void show_menu(std::size_t index) const {
    const HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    for (const TrayMenuEntry& entry : tray_menu_entries(icons[index].model, index)) {
      ::AppendMenuW(menu, MF_STRING | (entry.enabled ? 0u : MF_GRAYED), entry.command,
                    wide(entry.text).c_str());
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only if its owner is in front; the empty
    // message afterwards lets a second click open it again at once.
    ::SetForegroundWindow(hwnd);
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, hwnd, nullptr);
    ::PostMessageW(hwnd, WM_NULL, 0, 0);
    ::DestroyMenu(menu);
  }

  void command(std::uint32_t id) const {
    std::vector<TrayIcon> models;
    for (const Shown& shown : icons) models.push_back(shown.model);
    if (auto item = tray_item_for_command(models, id)) on_item(*item);
  }

  void remove_all() {
    for (std::size_t i = 0; i < icons.size(); ++i) {
      NOTIFYICONDATAW data = data_of(i);
      ::Shell_NotifyIconW(NIM_DELETE, &data);
      if (icons[i].icon) ::DestroyIcon(icons[i].icon);
    }
    icons.clear();
  }
};

namespace {

// Within the five seconds Windows waits for a window's WM_ENDSESSION before it ends the process.
constexpr DWORD kSessionEndWait = 4000;

// Serves the thread's messages (the shell's teardown runs work on this thread) until the process
// ends or the wait is spent; a quit of the thread's loop is passed on to it.
void serve_until_the_process_ends() {
  const ULONGLONG deadline = ::GetTickCount64() + kSessionEndWait;
  for (ULONGLONG now = ::GetTickCount64(); now < deadline; now = ::GetTickCount64()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

LRESULT CALLBACK tray_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<TrayWindow::State*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (state == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == kIconMessage) {
    const std::size_t index = static_cast<std::size_t>(wparam) - 1;
    const UINT mouse = LOWORD(lparam);
    if (index < state->icons.size() &&
        (mouse == WM_RBUTTONUP ||
         (mouse == WM_LBUTTONUP && state->icons[index].model.show_menu_on_left_click))) {
      state->show_menu(index);
    }
    return 0;
  }
  if (message == WM_COMMAND) {
    state->command(LOWORD(wparam));
    return 0;
  }
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (message == WM_ENDSESSION) {
    if (wparam && state->on_session_end) {
      const TrayWindow::SessionEnds on_session_end = state->on_session_end;
      on_session_end();
      serve_until_the_process_ends();  // the teardown may destroy this window meanwhile
    }
    return 0;
  }
  if (message == state->taskbar_created && message != 0) {
    for (std::size_t i = 0; i < state->icons.size(); ++i) {
      if (Status added = state->notify_add(i); !added) spdlog::warn("{}", added.error());
    }
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

Expected<HWND> create_tray_window(TrayWindow::State* state) {
  if (!platform::win::register_window_class(kTrayWindowClass, tray_procedure)) {
    return unexpected(last_error_text("the tray window class cannot be registered"));
  }
  // A top-level window, never shown: message-only windows hear no broadcasts and cannot be
  // found by FindWindowW.
  const HWND hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kTrayWindowClass, L"Quorin Dock", WS_POPUP,
                                      0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                      nullptr);
  if (!hwnd) return unexpected(last_error_text("the tray window cannot be created"));
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  state->taskbar_created = ::RegisterWindowMessageW(L"TaskbarCreated");
  // An elevated dock still hears Explorer's broadcast.
  if (state->taskbar_created != 0) {
    ::ChangeWindowMessageFilterEx(hwnd, state->taskbar_created, MSGFLT_ALLOW, nullptr);
  }
  return hwnd;
}

}  // namespace

TrayWindow::TrayWindow(ItemChosen on_item, SessionEnds on_session_end)
    : state_(std::make_shared<State>()) {
  state_->on_item = std::move(on_item);
  state_->on_session_end = std::move(on_session_end);
}

TrayWindow::~TrayWindow() {
  if (!thread_) return;
  (void)thread_->run([state = state_] {
    state->remove_all();
    if (state->hwnd) ::DestroyWindow(state->hwnd);
    state->hwnd = nullptr;
  });
  thread_.reset();  // joins
}

Status TrayWindow::add(const TrayIcon& tray) {
  if (!thread_) thread_ = std::make_shared<UiThread>();
  if (Status started = thread_->started(); !started) return started;
  Status added;
  Status ran = thread_->run([&, state = state_] {
    if (!state->hwnd) {
      auto hwnd = create_tray_window(state.get());
      if (!hwnd) {
        added = unexpected(hwnd.error());
        return;
      }
      state->hwnd = *hwnd;
    }
    state->icons.push_back({tray, tray.icon ? icon_from_image(*tray.icon) : nullptr});
    added = state->notify_add(state->icons.size() - 1);
  });
  if (!ran) return ran;
  return added;
}

void TrayWindow::remove_all() {
  if (thread_) (void)thread_->run([state = state_] { state->remove_all(); });
}

void* TrayWindow::window() const {
  void* hwnd = nullptr;
  if (thread_) (void)thread_->run([&] { hwnd = state_->hwnd; });
  return hwnd;
}

}  // namespace qd::shell::webview2
