// The clipboard's text on the simulated desktop: its sequence number counts the changes, and a
// clipboard that another program holds cannot be opened.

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

Expected<std::optional<std::string>> read_clipboard_text() {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  // OpenClipboard's error when another window has the clipboard open, through every retry.
  if (s.clipboard_held) return unexpected(process_error_text(ERROR_ACCESS_DENIED));
  return s.clipboard_text;
}

}  // namespace qd::platform
