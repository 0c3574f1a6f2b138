#pragma once
// The Windows clipboard's text, read in the dock's own process (platform/clipboard.h), and typing
// into the application in front through PowerShell scripts (platform/scripts/clipboard_text.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "platform/clipboard.h"

namespace qd::clipboard {

// Whether the program that copied asked that the copy not be kept: the format
// "ExcludeClipboardContentFromMonitorProcessing" beside it, or "CanIncludeInClipboardHistory"
// holding 0. Such a copy (a password, mostly) is never filed, shown or handed on.
bool marked_not_to_keep(const platform::ClipboardMarks& marks);

// One read of the clipboard for the library.
struct SystemClipboardText {
  // The text trimmed, when it holds 1 to 8000 bytes; none when the clipboard holds no text, the
  // text is blank or longer (a longer text is not cut), or the copy is marked not to be kept.
  std::optional<std::string> text{};
  bool marked_not_to_keep = false;
};

// Error: the clipboard stayed held by another program.
Expected<SystemClipboardText> try_read_system_clipboard_text();
// The text alone, with a clipboard that cannot be read answered as none.
std::optional<std::string> read_system_clipboard_text();

// Puts the text on the clipboard and presses Ctrl+V in the application in front, in a script
// whose end it waits for (up to the script's time limit). An empty text starts nothing. Error:
// "Falha ao colar no aplicativo ativo: <why>", with the system text when the script cannot be
// started, the script's own message when it could not put the text on the clipboard (it then
// sends no key), or what ended it otherwise.
Status paste_text_via_clipboard(std::string_view text);

// Replaces a typed trigger: erases `backspaces` characters, then pastes the text, in a script,
// and returns once the script has ended (or reached its time limit), so that the keys the user
// typed meanwhile can follow. Does nothing for a count of 0 or an empty text; failures are only
// logged (the script sends no key when the clipboard did not take the text). Called on a thread
// that the keyboard hook starts for it (hotkeys/snippet_paste.h).
void paste_with_backspaces(std::uint32_t backspaces, std::string_view text);

}  // namespace qd::clipboard
