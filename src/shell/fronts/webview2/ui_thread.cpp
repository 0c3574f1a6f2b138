#include "shell/fronts/webview2/ui_thread.h"

#include <future>

#include "platform/windows/window_class.h"
#include "shell/fronts/webview2/win32.h"

#include <ole2.h>

namespace qd::shell::webview2 {
namespace {

constexpr wchar_t kClass[] = L"QuorinDockUiThread";
constexpr UINT kRunPosted = WM_APP + 1;  // lParam: a heap std::function, deleted after it runs
constexpr UINT kRunSent = WM_APP + 2;    // lParam: the caller's std::function
constexpr UINT kQuit = WM_APP + 3;       // ends the message loop, also from inside a modal loop

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunPosted) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
    (*work)();
    return 0;
  }
  if (message == kRunSent) {
    (*reinterpret_cast<const std::function<void()>*>(lparam))();
    return 0;
  }
  if (message == kQuit) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

UiThread::UiThread() {
  std::promise<Status> ready;
  thread_ = std::thread([this, &ready] {
    // OLE, not only COM: the windows of this thread take drag and drop (RegisterDragDrop).
    const HRESULT com = ::OleInitialize(nullptr);
    platform::win::register_window_class(kClass, procedure);
    const HWND hwnd = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
      ready.set_value(unexpected(last_error_text("the window thread has no message window")));
      if (SUCCEEDED(com)) ::OleUninitialize();
      return;
    }
    window_ = hwnd;
    id_ = std::this_thread::get_id();
    ready.set_value(Status{});
    loop();
    ::DestroyWindow(hwnd);
    if (SUCCEEDED(com)) ::OleUninitialize();
  });
  started_ = ready.get_future().get();
  if (!started_) thread_.join();
}

UiThread::~UiThread() {
  if (thread_.joinable()) {
    ::PostMessageW(static_cast<HWND>(window_), kQuit, 0, 0);
    thread_.join();
  }
}

void UiThread::loop() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ended_ = true;
  // Work still queued is dropped with its message.
  while (::PeekMessageW(&message, static_cast<HWND>(window_), kRunPosted, kRunPosted, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  }
}

Status UiThread::started() const { return started_; }

bool UiThread::is_current() const { return std::this_thread::get_id() == id_; }

bool UiThread::post(std::function<void()> work) {
  if (!started_ || ended_) return false;
  auto* queued = new std::function<void()>(std::move(work));
  if (::PostMessageW(static_cast<HWND>(window_), kRunPosted, 0, reinterpret_cast<LPARAM>(queued))) {
    return true;
  }
  delete queued;
  return false;
}

Status UiThread::run(const std::function<void()>& work) {
  if (!started_) return started_;
  if (is_current()) {
    work();
    return {};
  }
  // SendMessage waits for the window procedure; to a window that is gone it returns at once.
  bool ran = false;
  const std::function<void()> marked = [&] {
    ran = true;
    work();
  };
  if (!ended_) {
    ::SendMessageW(static_cast<HWND>(window_), kRunSent, 0, reinterpret_cast<LPARAM>(&marked));
  }
  if (!ran) return unexpected(std::string("the window thread has ended"));
  return {};
}

}  // namespace qd::shell::webview2
