#pragma once
// The clipboard's text, read in the dock's own process: no script, no child process.

#include <cstdint>
#include <optional>
#include <string>

#include "base/expected.h"

namespace qd::platform {

// Windows' clipboard sequence number: it changes with every change of the clipboard's contents.
// 0 when the system does not tell (no access to the window station's clipboard).
std::uint32_t GetClipboardSequenceNumber();

// What the program that put a copy on the clipboard asked of the programs that watch it, in two
// registered formats Windows knows by name (password managers put them beside a password):
// "ExcludeClipboardContentFromMonitorProcessing", any data, keeps the copy from every clipboard
// monitor, the clipboard history and the cloud; "CanIncludeInClipboardHistory", a DWORD, keeps it
// out of the clipboard history with 0 and asks for it there with 1.
struct ClipboardMarks {
  bool exclude_from_monitor_processing = false;
  std::optional<std::uint32_t> can_include_in_clipboard_history{};  // none: not on the clipboard
  bool operator==(const ClipboardMarks&) const = default;
};

// The clipboard's Unicode text and the marks beside it, read in one opening of the clipboard so
// that both belong to the same copy.
struct ClipboardText {
  std::optional<std::string> text{};  // CF_UNICODETEXT as UTF-8; none: the clipboard holds no text
  ClipboardMarks marks{};
};

// The clipboard is opened with a short retry, since another program may hold it for a moment; the
// error is the system's text when it stays held.
Expected<ClipboardText> read_clipboard_text();
// The marks beside whatever the clipboard holds (an image too), opened the same way.
Expected<ClipboardMarks> read_clipboard_marks();

}  // namespace qd::platform
