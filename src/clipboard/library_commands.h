#pragma once
// The bodies of the clipboard commands that act on the running application: saving the library
// from a window (which tells every window) and pasting into the application the user was in.

#include <functional>
#include <string_view>

#include "base/expected.h"
#include "clipboard/events.h"
#include "records/clipboard_records.h"

namespace qd::clipboard {

// save_clipboard_library: writes the library as sent, then sends clipboard-library-updated with
// it whatever the write gave, and answers the write's outcome.
Status save_clipboard_library(records::ClipboardLibraryData data, const EventSink& emit);

// paste_into_active_app: hides the clipboard-library window (through `hide_library_window`),
// brings back the last foreground window of another program, and pastes the text there.
// Error: the paste's "Falha ao colar no aplicativo ativo: ...".
Status paste_into_active_app(std::string_view text,
                             const std::function<void()>& hide_library_window);

}  // namespace qd::clipboard
