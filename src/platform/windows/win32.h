#pragma once
// The Windows backend's one way in: every facade header first, then the system headers, whose
// macros (WM_CLOSE, VK_SPACE...) would otherwise rewrite the facade's constants. Sources of this
// folder include this header instead of single facade headers, and use the system's own names
// for the constants from then on.

#include "platform/app_icon.h"
#include "platform/child_process.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/files.h"
#include "platform/kernel32.h"
#include "platform/monitors.h"
#include "platform/powershell.h"
#include "platform/process_memory.h"
#include "platform/registry.h"
#include "platform/random.h"
#include "platform/shell_window.h"
#include "platform/system_info.h"
#include "platform/termination.h"
#include "platform/text_encoding.h"
#include "platform/types.h"
#include "platform/user32.h"
#include "platform/user_message.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <bcrypt.h>
// clang-format on

#include <cstdint>
#include <string>

namespace qd::platform::win {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline HWND to_hwnd(Hwnd hwnd) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(hwnd)); }
inline Hwnd from_hwnd(HWND hwnd) {
  return static_cast<Hwnd>(reinterpret_cast<std::intptr_t>(hwnd));
}

template <class Handle>
Handle to_handle(std::int64_t value) {
  return reinterpret_cast<Handle>(static_cast<std::intptr_t>(value));
}
template <class Handle>
std::int64_t from_handle(Handle handle) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle));
}

inline std::wstring wide(std::string_view utf8) {
  const std::u16string text = utf16_from_utf8(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::string narrow(const wchar_t* text, std::size_t length) {
  return utf8_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

inline Rect from_rect(const RECT& r) {
  return {static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
          static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}
inline RECT to_rect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace qd::platform::win
