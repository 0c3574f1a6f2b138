// Shell windows: borderless top-level windows of one registered class. A window whose owner
// asked to hear close requests hands WM_CLOSE to that callback; the others are destroyed.
//
// They all belong to one window thread of this backend, which does nothing but handle their
// messages. The shell's own thread waits for its work without handling window messages, and a
// window whose thread handles none blocks every other thread that shows, focuses or activates
// it (the keyboard hook's thread bringing the dock forward, the system's activation of another
// program), and under Wine even the keys typed while it has the focus.

#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "platform/windows/win32.h"
#include "platform/windows/window_class.h"

namespace qd::platform {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorinDockShellWindow";
constexpr wchar_t kCourierClass[] = L"QuorinDockShellWindowThread";
constexpr UINT kRunWork = WM_APP + 1;  // lParam: the caller's std::function<void()>

LRESULT CALLBACK courier_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunWork) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The thread that owns the shell windows: started at the first use, it handles their messages
// for the rest of the process.
class WindowThread {
 public:
  static WindowThread& instance() {
    static WindowThread* const thread = new WindowThread;  // never ends before the process
    return *thread;
  }

  // Runs `work` on the window thread and waits for it; a caller on that thread runs it directly.
  void run(const std::function<void()>& work) {
    if (::GetCurrentThreadId() == id_ || !courier_) return work();
    ::SendMessageW(courier_, kRunWork, 0, reinterpret_cast<LPARAM>(&work));
  }

 private:
  WindowThread() {
    std::promise<void> ready;
    std::thread([this, &ready] {
      win::register_window_class(kCourierClass, courier_procedure);
      courier_ = ::CreateWindowExW(0, kCourierClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
      id_ = ::GetCurrentThreadId();
      ready.set_value();
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }).detach();
    ready.get_future().wait();
  }

  HWND courier_ = nullptr;
  DWORD id_ = 0;
};

// `work` on the window thread, with its answer.
template <class Work>
auto on_window_thread(Work work) -> decltype(work()) {
  std::optional<decltype(work())> answer;
  WindowThread::instance().run([&] { answer.emplace(work()); });
  return std::move(*answer);
}

struct WindowData {
  std::function<void()> on_close_requested;
};

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = reinterpret_cast<WindowData*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_CLOSE:
      if (data && data->on_close_requested) {
        data->on_close_requested();
      } else {
        ::DestroyWindow(hwnd);
      }
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete data;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void set_ignore_cursor(HWND hwnd, bool ignore) {
  LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  style = ignore ? (style | WS_EX_LAYERED | WS_EX_TRANSPARENT) : (style & ~WS_EX_TRANSPARENT);
  ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style);
  if (style & WS_EX_LAYERED) ::SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
}

Status last_error() { return unexpected(windows_error_text(::GetLastError())); }

Expected<Hwnd> create_on_window_thread(const ShellWindowSpec& spec) {
  if (!win::register_window_class(kWindowClass, window_procedure)) {
    return unexpected(windows_error_text(::GetLastError()));
  }
  DWORD ex_style = spec.always_on_top ? WS_EX_TOPMOST : 0;
  if (spec.ignore_cursor) ex_style |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
  const HWND hwnd = ::CreateWindowExW(ex_style, kWindowClass, win::wide(spec.title).c_str(),
                                      WS_POPUP | (spec.visible ? WS_VISIBLE : 0), spec.rect.left,
                                      spec.rect.top, spec.rect.width(), spec.rect.height(), nullptr,
                                      nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return unexpected(windows_error_text(::GetLastError()));
  if (spec.ignore_cursor) ::SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new WindowData{spec.on_close_requested}));
  return win::from_hwnd(hwnd);
}

Status change_on_window_thread(Hwnd hwnd, const ShellWindowChange& change) {
  const HWND window = win::to_hwnd(hwnd);
  if (!::IsWindow(window)) return unexpected(windows_error_text(ERROR_INVALID_WINDOW_HANDLE));
  if (change.title && !::SetWindowTextW(window, win::wide(*change.title).c_str()))
    return last_error();
  if (change.rect &&
      !::SetWindowPos(window, nullptr, change.rect->left, change.rect->top, change.rect->width(),
                      change.rect->height(), SWP_NOZORDER | SWP_NOACTIVATE)) {
    return last_error();
  }
  if (change.always_on_top &&
      !::SetWindowPos(window, *change.always_on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
    return last_error();
  }
  if (change.ignore_cursor) set_ignore_cursor(window, *change.ignore_cursor);
  return {};
}

Expected<ShellWindowState> state_on_window_thread(Hwnd hwnd) {
  const HWND window = win::to_hwnd(hwnd);
  if (!::IsWindow(window)) return unexpected(windows_error_text(ERROR_INVALID_WINDOW_HANDLE));
  ShellWindowState state;
  const int length = ::GetWindowTextLengthW(window);
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, title.data(), length + 1);
  state.title = win::narrow(title.data(), static_cast<std::size_t>(copied));
  RECT rect{};
  ::GetWindowRect(window, &rect);
  state.rect = win::from_rect(rect);
  state.visible = ::IsWindowVisible(window) != FALSE;
  state.minimized = ::IsIconic(window) != FALSE;
  const LONG_PTR ex_style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  state.always_on_top = (ex_style & WS_EX_TOPMOST) != 0;
  state.ignore_cursor = (ex_style & WS_EX_TRANSPARENT) != 0;
  return state;
}

Status destroy_on_window_thread(Hwnd hwnd) {
  if (!::DestroyWindow(win::to_hwnd(hwnd))) return last_error();
  return {};
}

}  // namespace

Expected<Hwnd> create_shell_window(const ShellWindowSpec& spec) {
  return on_window_thread([&] { return create_on_window_thread(spec); });
}

Status change_shell_window(Hwnd hwnd, const ShellWindowChange& change) {
  return on_window_thread([&] { return change_on_window_thread(hwnd, change); });
}

Expected<ShellWindowState> shell_window_state(Hwnd hwnd) {
  return on_window_thread([&] { return state_on_window_thread(hwnd); });
}

Status destroy_shell_window(Hwnd hwnd) {
  return on_window_thread([&] { return destroy_on_window_thread(hwnd); });
}

}  // namespace qd::platform
