// The clipboard's text through OpenClipboard and CF_UNICODETEXT.

#include "platform/clipboard.h"

#include <thread>

#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

// Another program (a clipboard manager, an application writing a copy) holds the clipboard open
// for a few milliseconds at a time.
constexpr int kOpenTries = 5;
constexpr std::chrono::milliseconds kOpenPause{10};

class OpenClipboardScope {
 public:
  OpenClipboardScope() {
    for (int attempt = 0; attempt < kOpenTries && !open_; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(kOpenPause);
      open_ = ::OpenClipboard(nullptr) != FALSE;
      if (!open_) error_ = ::GetLastError();
    }
  }
  ~OpenClipboardScope() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool open() const { return open_; }
  DWORD error() const { return error_; }

 private:
  bool open_ = false;
  DWORD error_ = 0;
};

}  // namespace

std::uint32_t GetClipboardSequenceNumber() { return ::GetClipboardSequenceNumber(); }

Expected<std::optional<std::string>> read_clipboard_text() {
  const OpenClipboardScope clipboard;
  if (!clipboard.open()) return unexpected(process_error_text(clipboard.error()));
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::optional<std::string>();
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::optional<std::string>();
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
  if (!text) return std::optional<std::string>();
  // The text ends at its first NUL, or at the end of its block.
  const std::size_t capacity = ::GlobalSize(data) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  std::string utf8 = win::narrow(text, length);
  ::GlobalUnlock(data);
  return std::optional<std::string>(std::move(utf8));
}

}  // namespace qd::platform
