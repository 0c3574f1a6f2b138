// Environment variables, the temporary folder and the executable's path, from the system.

#include <filesystem>
#include <vector>

#include "platform/windows/win32.h"

#include <shlobj.h>

namespace qd::platform {
namespace {

// Fetches values and paths from Win32 as UTF-16 and hands them on as UTF-8 strings or filesystem
// paths. Answers of unknown length are read in a loop whose buffer grows until they fit. A missing
// variable gives nullopt, as does one with unpaired surrogates, and the local state folder falls
// back on the temporary one.
bool is_valid_utf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate needs a low one right after it: D83D DE00 passes and is skipped as a
      // pair, D83D at the end fails.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> get_environment_variable(std::string_view name) {
  const std::wstring wide_name = win::wide(name);
  std::vector<wchar_t> buffer(256);
  while (true) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), buffer.data(),
                                                   static_cast<DWORD>(buffer.size()));
    // A variable set to nothing also gives length 0; the error cleared before the call tells it
    // from a missing one.
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < buffer.size()) {
      const std::u16string_view value(reinterpret_cast<const char16_t*>(buffer.data()), length);
      if (!is_valid_utf16(value)) return std::nullopt;
      return utf8_from_utf16(value);
    }
    // On a short buffer the length includes the terminator: a 300-unit value reports 301, then 300
    // on the retry, which fits.
    buffer.resize(length);
  }
}

void remove_environment_variable(std::string_view name) {
  ::SetEnvironmentVariableW(win::wide(name).c_str(), nullptr);
}

std::filesystem::path temp_directory() {
  std::error_code error;
  return std::filesystem::temp_directory_path(error);
}

std::filesystem::path local_state_directory() {
  wchar_t* folder = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder))) {
    path = folder;
  }
  ::CoTaskMemFree(folder);
  return path.empty() ? temp_directory() : path;
}

Expected<std::filesystem::path> executable_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return unexpected(process_error_text(::GetLastError()));
    if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
    // A truncated path reports the buffer's size, not the size needed, so the buffer doubles: 260,
    // 520, 1040.
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path map_windows_path(std::string_view windows_path) {
  return path_from_utf8(windows_path);
}

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(utf16_from_utf8(text));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  return utf8_from_utf16(path.u16string());
}

}  // namespace qd::platform
