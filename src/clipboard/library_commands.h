#pragma once
// The bodies of the clipboard commands that act on the running application: saving the library
// from a window (which tells every window) and pasting into the application the user was in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/expected.h"
#include "clipboard/events.h"
#include "records/clipboard_records.h"

namespace qd::clipboard {

// save_clipboard_library: writes the library as sent, laid over the revision the window loaded
// (none: over whatever the store holds), and once it is written sends clipboard-library-updated
// with it and its new revision. Answers that revision. A save refused or failed sends nothing:
// the windows go on showing what the file holds, and the one that saved shows why.
Expected<std::uint64_t> save_clipboard_library(records::ClipboardLibraryData data,
                                               std::optional<std::uint64_t> laid_over,
                                               const EventSink& emit);

// paste_into_active_app: hides the clipboard-library window (through `hide_library_window`),
// brings back the last foreground window of another program, and pastes the text there.
// Error: the paste's "Falha ao colar no aplicativo ativo: ...".
Status paste_into_active_app(std::string_view text,
                             const std::function<void()>& hide_library_window);

}  // namespace qd::clipboard
