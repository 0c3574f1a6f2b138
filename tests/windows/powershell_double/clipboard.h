#pragma once
// The Windows clipboard as the double's scripts use it: opened with a few retries (another
// program may hold it for a moment), and closed when the holder goes.

#include <windows.h>

namespace qd::powershell_double {

class OpenedClipboard {
 public:
  OpenedClipboard();
  ~OpenedClipboard();
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  explicit operator bool() const { return open_; }

  // Empties the clipboard and hands it `data` (a movable global block) in `format`; the
  // clipboard owns the block afterwards, also when this fails.
  bool replace_with(UINT format, HGLOBAL data);

 private:
  HWND owner_ = nullptr;
  bool open_ = false;
};

}  // namespace qd::powershell_double
