// The clipboard's text through OpenClipboard and CF_UNICODETEXT, and the registered formats that
// mark a copy not to be kept.

#include "platform/clipboard.h"

#include <cstring>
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

// The marks of the copy on the open clipboard. Registering a name that is registered already
// answers its number; a name that cannot be registered is on no clipboard.
ClipboardMarks read_marks() {
  static const UINT exclude =
      ::RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
  static const UINT history = ::RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
  ClipboardMarks marks;
  marks.exclude_from_monitor_processing = exclude != 0 && ::IsClipboardFormatAvailable(exclude);
  if (history == 0 || !::IsClipboardFormatAvailable(history)) return marks;
  const HANDLE data = ::GetClipboardData(history);
  if (!data || ::GlobalSize(data) < sizeof(DWORD)) return marks;
  if (const void* value = ::GlobalLock(data)) {
    DWORD allowed = 0;
    std::memcpy(&allowed, value, sizeof allowed);
    marks.can_include_in_clipboard_history = allowed;
    ::GlobalUnlock(data);
  }
  return marks;
}

}  // namespace

std::uint32_t GetClipboardSequenceNumber() { return ::GetClipboardSequenceNumber(); }

Expected<ClipboardText> read_clipboard_text() {
  const OpenClipboardScope clipboard;
  if (!clipboard.open()) return unexpected(process_error_text(clipboard.error()));
  ClipboardText read{.marks = read_marks()};
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) return read;
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return read;
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
  if (!text) return read;
  // The text ends at its first NUL, or at the end of its block.
  const std::size_t capacity = ::GlobalSize(data) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  read.text = win::narrow(text, length);
  ::GlobalUnlock(data);
  return read;
}

Expected<ClipboardMarks> read_clipboard_marks() {
  const OpenClipboardScope clipboard;
  if (!clipboard.open()) return unexpected(process_error_text(clipboard.error()));
  return read_marks();
}

}  // namespace qd::platform
