#pragma once
// The Windows headers for the Win32 parts of this front, and the few conversions they share.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "platform/text_encoding.h"
#include "shell/desktop_binding.h"

namespace qd::shell::webview2 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline HWND to_hwnd(NativeWindow window) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
}
inline NativeWindow from_hwnd(HWND hwnd) {
  return static_cast<NativeWindow>(reinterpret_cast<std::intptr_t>(hwnd));
}

inline std::wstring wide(std::string_view utf8) {
  const std::u16string text = platform::utf16_from_utf8(utf8);
  return std::wstring(text.begin(), text.end());
}
inline std::string narrow(const wchar_t* text) {
  if (text == nullptr) return {};
  return platform::utf8_from_utf16(reinterpret_cast<const char16_t*>(text));
}

// "<what>: <the Windows error text of the last error>".
inline std::string last_error_text(std::string_view what) {
  return std::string(what) + ": " + platform::last_windows_error_text();
}

}  // namespace qd::shell::webview2
