#pragma once
// The value types of the operating-system services, in our own words.
//
// Handles are plain signed 64-bit numbers (0 is "none"), so that they cross threads, the command
// interface and the simulated desktop without any platform header. Records whose address the
// system hands to a callback (the keyboard-hook record) keep the Windows layout, checked by the
// Windows backend at compile time.

#include <cstdint>

namespace qd::platform {

using Hwnd = std::int64_t;       // a top-level window; 0 none
using HHook = std::int64_t;      // an installed hook; 0 failure
using HIcon = std::int64_t;      // an icon; 0 or -1 (all ones) none
using HInstance = std::int64_t;  // a module; 0 the calling program
using WParam = std::uint64_t;
using LParam = std::int64_t;
using LResult = std::int64_t;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left, top, right, bottom in physical pixels of the virtual desktop (right and bottom exclusive).
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// One queued message, as GetMessageW hands it over.
struct Msg {
  Hwnd hwnd = 0;
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint32_t time = 0;
  Point pt;
};

// The record a low-level keyboard hook receives through its lParam (KBDLLHOOKSTRUCT layout).
struct KbdLlHookStruct {
  std::uint32_t vkCode = 0;
  std::uint32_t scanCode = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint64_t dwExtraInfo = 0;
};

// One key event for SendInput (KEYBDINPUT): the key, its scan code, KEYEVENTF_* flags, the time
// (0: the system's) and a value the low-level hooks read back as KbdLlHookStruct::dwExtraInfo.
struct KeyboardInput {
  std::uint16_t wVk = 0;
  std::uint16_t wScan = 0;
  std::uint32_t dwFlags = 0;
  std::uint32_t time = 0;
  std::uint64_t dwExtraInfo = 0;
};

// The shell's app-bar record (APPBARDATA, 48 bytes on 64-bit Windows).
struct AppBarData {
  std::uint32_t cbSize = 48;
  Hwnd hWnd = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint32_t uEdge = 0;
  Rect rc;
  LParam lParam = 0;
};

using HookProc = LResult (*)(int code, WParam wParam, LParam lParam);
using WndEnumProc = bool (*)(Hwnd hwnd, LParam lParam);

}  // namespace qd::platform
