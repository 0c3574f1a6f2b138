#include "clipboard.h"

#include <cstring>
#include <cwchar>

#include "utf8.h"

namespace qd::windows_tests {

OpenedClipboard::OpenedClipboard() {
  // A message-only window owns what is put on the clipboard, as a Forms program's would.
  owner_ =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  for (int attempt = 0; attempt < 40 && !open_; ++attempt) {
    open_ = ::OpenClipboard(owner_) != FALSE;
    if (!open_) ::Sleep(25);
  }
}

OpenedClipboard::~OpenedClipboard() {
  if (open_) ::CloseClipboard();
  if (owner_) ::DestroyWindow(owner_);
}

std::optional<std::string> OpenedClipboard::text() const {
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  const auto* text = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : nullptr;
  if (!text) return std::nullopt;
  // Read no further than the block, whether or not the text in it is ended.
  std::string utf8 = narrow(std::wstring_view(text, ::wcsnlen(text, ::GlobalSize(data) / 2)));
  ::GlobalUnlock(data);
  return utf8;
}

bool OpenedClipboard::replace_with_text(std::string_view utf8) {
  const std::wstring text = wide(utf8);
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  std::memcpy(::GlobalLock(block), text.c_str(), bytes);
  ::GlobalUnlock(block);
  return replace_with(CF_UNICODETEXT, block);
}

bool OpenedClipboard::replace_with(UINT format, HGLOBAL data) {
  if (!::EmptyClipboard() || !::SetClipboardData(format, data)) {
    ::GlobalFree(data);
    return false;
  }
  return true;
}

}  // namespace qd::windows_tests
