// RegGetValueW, which null-terminates what it answers and checks the value's type.

#include "platform/registry.h"

#include <vector>

#include "platform/windows/win32.h"

namespace qd::platform {

// Reads a string value under HKEY_CURRENT_USER as UTF-8, retrying with a larger buffer while the
// system reports more data. A missing key or value is an empty optional, not an error; a value of
// another type is an error.
Expected<std::optional<std::string>> read_user_registry_string(std::string_view key,
                                                               std::string_view name) {
  const std::wstring wide_key = win::wide(key);
  const std::wstring wide_name = win::wide(name);
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), wide_name.c_str(),
                                          RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
    if (status == ERROR_FILE_NOT_FOUND) return std::optional<std::string>();
    if (status == ERROR_MORE_DATA) {
      // The size comes back in bytes: 600 bytes make 300 units, plus one spare.
      buffer.resize(bytes / sizeof(wchar_t) + 1);
      continue;
    }
    if (status != ERROR_SUCCESS) return unexpected(windows_error_text(status));
    // The byte count includes the terminator, so the length stops at the first null.
    const std::size_t length = ::wcsnlen(buffer.data(), bytes / sizeof(wchar_t));
    return std::optional<std::string>(win::narrow(buffer.data(), length));
  }
}

}  // namespace qd::platform
