// Messages for the person who started the windowed program: the standard handle its parent
// passed, else the console it was typed in, else a message box.

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

bool write_to_handle(HANDLE handle, std::string_view text) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (::GetFileType(handle) == FILE_TYPE_UNKNOWN) return false;  // nothing behind it
  DWORD written = 0;
  return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// The console of the process that started this one (cmd, PowerShell), borrowed for the text.
// cmd does not wait for a windowed program, so the text may follow its next prompt, as it does
// for every windowed program that answers on the console.
bool write_to_parent_console(std::string_view text) {
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  bool written = false;
  if (console != INVALID_HANDLE_VALUE) {
    // Written as UTF-16, so the console shows it whatever its code page.
    const std::wstring wide = win::wide(text);
    DWORD count = 0;
    written = ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &count,
                              nullptr) != 0;
    ::CloseHandle(console);
  }
  ::FreeConsole();
  return written;
}

}  // namespace

void show_user_message(std::string_view text, UserMessageKind kind) {
  const bool error = kind == UserMessageKind::error;
  if (write_to_handle(::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text)) return;
  if (write_to_parent_console(text)) return;
  ::MessageBoxW(nullptr, win::wide(text).c_str(), L"Quorin Dock",
                MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace qd::platform
