#pragma once
// The Windows clipboard as the test programs under Wine use it (the helper program and the
// PowerShell double): opened with a few retries, since another program may hold it for a
// moment, and closed when the holder goes.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace qd::windows_tests {

class OpenedClipboard {
 public:
  OpenedClipboard();
  ~OpenedClipboard();
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  explicit operator bool() const { return open_; }

  // The Unicode text on the clipboard (UTF-8), or nothing when it holds none.
  std::optional<std::string> text() const;
  // Empties the clipboard and puts `utf8` on it as Unicode text.
  bool replace_with_text(std::string_view utf8);
  // Empties the clipboard and hands it `data` (a movable global block) in `format`; the
  // clipboard owns the block afterwards, also when this fails.
  bool replace_with(UINT format, HGLOBAL data);

 private:
  HWND owner_ = nullptr;
  bool open_ = false;
};

}  // namespace qd::windows_tests
