// The window, message, keyboard and shell services: each forwards to the system's own.

#include <vector>

#include "platform/windows/win32.h"

namespace qd::platform {

using win::from_hwnd;
using win::to_hwnd;

namespace {

struct EnumContext {
  WndEnumProc proc;
  LParam lParam;
};

BOOL CALLBACK enum_trampoline(HWND hwnd, LPARAM context) {
  const auto* c = reinterpret_cast<const EnumContext*>(context);
  return c->proc(from_hwnd(hwnd), c->lParam) ? TRUE : FALSE;
}

MSG to_msg(const Msg& m) {
  MSG out{};
  out.hwnd = to_hwnd(m.hwnd);
  out.message = m.message;
  out.wParam = m.wParam;
  out.lParam = m.lParam;
  out.time = m.time;
  out.pt = {m.pt.x, m.pt.y};
  return out;
}

APPBARDATA to_app_bar(const AppBarData& d) {
  APPBARDATA out{};
  out.cbSize = d.cbSize;
  out.hWnd = to_hwnd(d.hWnd);
  out.uCallbackMessage = d.uCallbackMessage;
  out.uEdge = d.uEdge;
  out.rc = win::to_rect(d.rc);
  out.lParam = d.lParam;
  return out;
}

}  // namespace

bool EnumWindows(WndEnumProc proc, LParam lParam) {
  EnumContext context{proc, lParam};
  return ::EnumWindows(enum_trampoline, reinterpret_cast<LPARAM>(&context)) != FALSE;
}

bool IsWindowVisible(Hwnd hwnd) { return ::IsWindowVisible(to_hwnd(hwnd)) != FALSE; }

int GetWindowTextLengthW(Hwnd hwnd) { return ::GetWindowTextLengthW(to_hwnd(hwnd)); }

int GetWindowTextW(Hwnd hwnd, char16_t* buffer, int max_count) {
  return ::GetWindowTextW(to_hwnd(hwnd), reinterpret_cast<wchar_t*>(buffer), max_count);
}

std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* process_id) {
  DWORD process = process_id ? *process_id : 0;
  const DWORD thread = ::GetWindowThreadProcessId(to_hwnd(hwnd), process_id ? &process : nullptr);
  if (process_id) *process_id = process;
  return thread;
}

bool GetWindowRect(Hwnd hwnd, Rect* rect) {
  RECT r{};
  if (!::GetWindowRect(to_hwnd(hwnd), &r)) return false;
  *rect = win::from_rect(r);
  return true;
}

Hwnd GetDesktopWindow() { return from_hwnd(::GetDesktopWindow()); }
Hwnd GetForegroundWindow() { return from_hwnd(::GetForegroundWindow()); }
bool SetForegroundWindow(Hwnd hwnd) { return ::SetForegroundWindow(to_hwnd(hwnd)) != FALSE; }
bool BringWindowToTop(Hwnd hwnd) { return ::BringWindowToTop(to_hwnd(hwnd)) != FALSE; }
bool ShowWindow(Hwnd hwnd, int command) { return ::ShowWindow(to_hwnd(hwnd), command) != FALSE; }

bool AttachThreadInput(std::uint32_t attach, std::uint32_t attach_to, bool do_attach) {
  return ::AttachThreadInput(attach, attach_to, do_attach ? TRUE : FALSE) != FALSE;
}

bool PostMessageW(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
  return ::PostMessageW(to_hwnd(hwnd), message, wParam, lParam) != FALSE;
}

bool PostThreadMessageW(std::uint32_t thread_id, std::uint32_t message, WParam wParam,
                        LParam lParam) {
  return ::PostThreadMessageW(thread_id, message, wParam, lParam) != FALSE;
}

int GetMessageW(Msg* msg, Hwnd hwnd, std::uint32_t filter_min, std::uint32_t filter_max) {
  MSG m{};
  const BOOL result = ::GetMessageW(&m, to_hwnd(hwnd), filter_min, filter_max);
  if (result != -1) {
    msg->hwnd = from_hwnd(m.hwnd);
    msg->message = m.message;
    msg->wParam = m.wParam;
    msg->lParam = m.lParam;
    msg->time = m.time;
    msg->pt = {m.pt.x, m.pt.y};
  }
  return result;
}

bool TranslateMessage(const Msg* msg) {
  const MSG m = to_msg(*msg);
  return ::TranslateMessage(&m) != FALSE;
}

LResult DispatchMessageW(const Msg* msg) {
  const MSG m = to_msg(*msg);
  return ::DispatchMessageW(&m);
}

bool RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) {
  return ::RegisterHotKey(to_hwnd(hwnd), id, modifiers, vk) != FALSE;
}

bool UnregisterHotKey(Hwnd hwnd, int id) { return ::UnregisterHotKey(to_hwnd(hwnd), id) != FALSE; }

HHook SetWindowsHookExW(int id_hook, HookProc proc, HInstance module, std::uint32_t thread_id) {
  // HookProc has the system's signature on 64-bit Windows (CALLBACK adds nothing there).
  const HHOOK hook = ::SetWindowsHookExW(id_hook, reinterpret_cast<HOOKPROC>(proc),
                                         win::to_handle<HINSTANCE>(module), thread_id);
  return win::from_handle(hook);
}

LResult CallNextHookEx(HHook hook, int code, WParam wParam, LParam lParam) {
  return ::CallNextHookEx(win::to_handle<HHOOK>(hook), code, wParam, lParam);
}

bool UnhookWindowsHookEx(HHook hook) {
  return ::UnhookWindowsHookEx(win::to_handle<HHOOK>(hook)) != FALSE;
}

std::uint32_t SendInput(std::uint32_t count, const KeyboardInput* inputs) {
  std::vector<INPUT> native(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    native[i].type = INPUT_KEYBOARD;
    native[i].ki.wVk = inputs[i].wVk;
    native[i].ki.wScan = inputs[i].wScan;
    native[i].ki.dwFlags = inputs[i].dwFlags;
    native[i].ki.time = inputs[i].time;
    native[i].ki.dwExtraInfo = static_cast<ULONG_PTR>(inputs[i].dwExtraInfo);
  }
  return ::SendInput(count, native.data(), sizeof(INPUT));
}

std::int16_t GetAsyncKeyState(int vk) { return ::GetAsyncKeyState(vk); }

std::uint32_t MapVirtualKeyW(std::uint32_t code, std::uint32_t map_type) {
  return ::MapVirtualKeyW(code, map_type);
}

int GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

std::uint64_t SHAppBarMessage(std::uint32_t message, AppBarData* data) {
  APPBARDATA native = to_app_bar(*data);
  const UINT_PTR result = ::SHAppBarMessage(message, &native);
  data->rc = win::from_rect(native.rc);  // the system may adjust the rectangle
  return result;
}

std::uint32_t ExtractIconExW(const char16_t* file, int icon_index, HIcon* large, HIcon* small,
                             std::uint32_t icons) {
  HICON large_icon = nullptr, small_icon = nullptr;
  const UINT count =
      ::ExtractIconExW(reinterpret_cast<const wchar_t*>(file), icon_index,
                       large ? &large_icon : nullptr, small ? &small_icon : nullptr, icons);
  // After a failure (0, or all ones for a file that is missing) the handles are not icons; Wine
  // even leaves other values in them, which must never reach DestroyIcon.
  const bool extracted = count != 0 && count != UINT_MAX;
  if (large) *large = extracted ? win::from_handle(large_icon) : 0;
  if (small) *small = extracted ? win::from_handle(small_icon) : 0;
  return count;
}

bool DestroyIcon(HIcon icon) { return ::DestroyIcon(win::to_handle<HICON>(icon)) != FALSE; }

}  // namespace qd::platform
