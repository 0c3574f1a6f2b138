// Process and thread identity, the last error and the system's messages.

#include "platform/windows/win32.h"

namespace qd::platform {

// Wraps kernel32's identity and last-error calls under the same names, and turns an error code
// into trimmed UTF-8 text, or nullopt when the system has none.
std::uint32_t GetCurrentThreadId() { return ::GetCurrentThreadId(); }
std::uint32_t GetCurrentProcessId() { return ::GetCurrentProcessId(); }
std::uint32_t GetLastError() { return ::GetLastError(); }

std::optional<std::string> system_error_message(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || !buffer) return std::nullopt;
  // The system allocated this buffer, so the text is copied out before LocalFree releases it.
  std::string message = win::narrow(buffer, length);
  ::LocalFree(buffer);
  // System messages usually end in a line break, which would split any text built around them.
  message = std::string(trim_unicode_whitespace(message));
  if (message.empty()) return std::nullopt;
  return message;
}

}  // namespace qd::platform
