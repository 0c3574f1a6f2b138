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

// The clipboard's Unicode text (CF_UNICODETEXT) as UTF-8, or none when it holds no text. The
// clipboard is opened with a short retry, since another program may hold it for a moment; the
// error is the system's text when it stays held.
Expected<std::optional<std::string>> read_clipboard_text();

}  // namespace qd::platform
