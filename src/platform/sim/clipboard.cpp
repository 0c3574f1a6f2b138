// The clipboard's text on the simulated desktop: its sequence number counts the changes, a
// clipboard that another program holds cannot be opened, and the marks a copying program put
// beside a copy go with it.

#include "platform/clipboard.h"

#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/sim/state.h"

namespace qd::platform {

std::uint32_t GetClipboardSequenceNumber() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  return s.clipboard_sequence;
}

Expected<ClipboardText> read_clipboard_text() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  // OpenClipboard's error when another window has the clipboard open, through every retry.
  if (s.clipboard_held) return unexpected(process_error_text(ERROR_ACCESS_DENIED));
  return ClipboardText{s.clipboard_text, s.clipboard_marks};
}

Expected<ClipboardMarks> read_clipboard_marks() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  if (s.clipboard_held) return unexpected(process_error_text(ERROR_ACCESS_DENIED));
  return s.clipboard_marks;
}

}  // namespace qd::platform
