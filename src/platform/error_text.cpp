#include "platform/error_text.h"

#include <cstdio>

#include "platform/kernel32.h"

namespace qd::platform {

std::uint32_t hresult_from_win32(std::uint32_t code) {
  if (static_cast<std::int32_t>(code) <= 0) return code;
  return (code & 0xFFFFu) | 0x80070000u;
}

std::string windows_error_text(std::uint32_t code) {
  char hresult[16];
  std::snprintf(hresult, sizeof hresult, "0x%08X", hresult_from_win32(code));
  auto message = system_error_message(code);
  if (!message) return hresult;
  return *message + " (" + hresult + ")";
}

std::string process_error_text(std::uint32_t code) {
  auto message = system_error_message(code);
  return message.value_or("Erro desconhecido") + " (os error " + std::to_string(code) + ")";
}

std::string last_windows_error_text() { return windows_error_text(GetLastError()); }

}  // namespace qd::platform
