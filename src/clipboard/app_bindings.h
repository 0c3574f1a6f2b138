#pragma once
// The clipboard library's commands and watcher bound to the running application: events go to
// every window through the shell, and the library window is found by its label.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/expected.h"
#include "clipboard/events.h"
#include "records/clipboard_records.h"
#include "shell/app_handle.h"

namespace qd::clipboard {

inline constexpr std::string_view kLibraryWindowLabel = "clipboard-library";

// Emits to every window of the application; a failure to emit is ignored.
EventSink app_event_sink(const shell::AppHandle& app);

// The command save_clipboard_library (see library_commands.h).
Expected<std::uint64_t> save_clipboard_library(const shell::AppHandle& app,
                                               records::ClipboardLibraryData data,
                                               std::optional<std::uint64_t> laid_over);
// The command paste_into_active_app: hides the clipboard-library window when it exists, then
// pastes (see library_commands.h).
Status paste_into_active_app(const shell::AppHandle& app, std::string_view text);
// Starts the watcher thread of the application, detached; called once by the setup routine.
void start_clipboard_watcher(const shell::AppHandle& app);

}  // namespace qd::clipboard
