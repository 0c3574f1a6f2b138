#include "wine_fixture.h"

#include <cstdlib>

namespace qd::wine_test {

std::optional<std::string> wine_version() {
  using Version = const char*(__cdecl*)();
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto version = ntdll ? reinterpret_cast<Version>(reinterpret_cast<void*>(
                                   ::GetProcAddress(ntdll, "wine_get_version")))
                             : nullptr;
  if (!version) return std::nullopt;
  return std::string(version());
}

namespace {

LRESULT CALLBACK plain_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* test_window_class() {
  static const ATOM atom = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = plain_window;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QuorinWineTestWindow";
    return ::RegisterClassW(&window_class);
  }();
  return atom ? L"QuorinWineTestWindow" : nullptr;
}

}  // namespace

TestWindow::TestWindow(const std::wstring& title, bool visible, RECT rect) {
  hwnd_ = ::CreateWindowExW(0, test_window_class(), title.c_str(),
                            WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                            ::GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(hwnd_, nullptr) << "CreateWindowExW failed with " << ::GetLastError();
  pump_messages(std::chrono::milliseconds(20));
}

TestWindow::~TestWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

void pump_messages(std::chrono::milliseconds time, const std::function<void(const MSG&)>& seen) {
  const auto end = std::chrono::steady_clock::now() + time;
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (seen) seen(msg);
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < end);
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (!done() && std::chrono::steady_clock::now() < end) {
    pump_messages(std::chrono::milliseconds(10));
  }
  return done();
}

void send_key(WORD vk, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &input, sizeof input);
}

void tap_keys(const std::vector<WORD>& keys) {
  for (WORD vk : keys) send_key(vk, true);
  for (auto vk = keys.rbegin(); vk != keys.rend(); ++vk) send_key(*vk, false);
}

std::filesystem::path helper_program() {
  const char* linux_path = std::getenv("QD_WINE_HELPER");
  if (!linux_path) ADD_FAILURE() << "QD_WINE_HELPER is not set (ctest sets it)";
  // Wine shows the Linux file system as drive Z:.
  return std::filesystem::path(std::string("Z:") + (linux_path ? linux_path : "")).make_preferred();
}

std::filesystem::path scratch_folder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto folder = std::filesystem::temp_directory_path() / "quorin-wine-tests" /
                      (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace qd::wine_test
