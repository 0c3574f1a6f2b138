#include "clipboard.h"

namespace qd::powershell_double {

OpenedClipboard::OpenedClipboard() {
  // A message-only window owns what the double puts on the clipboard, as a Forms program would.
  owner_ =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
    open_ = ::OpenClipboard(owner_) != FALSE;
    if (!open_) ::Sleep(25);
  }
}

OpenedClipboard::~OpenedClipboard() {
  if (open_) ::CloseClipboard();
  if (owner_) ::DestroyWindow(owner_);
}

bool OpenedClipboard::replace_with(UINT format, HGLOBAL data) {
  if (!::EmptyClipboard() || !::SetClipboardData(format, data)) {
    ::GlobalFree(data);
    return false;
  }
  return true;
}

}  // namespace qd::powershell_double
