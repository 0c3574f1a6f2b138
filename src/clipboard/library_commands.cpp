#include "clipboard/library_commands.h"

#include "clipboard/clipboard_bridge.h"
#include "clipboard/library_store.h"
#include "desktop/foreground_window.h"

namespace qd::clipboard {

Status save_clipboard_library(const records::ClipboardLibraryData& data, const EventSink& emit) {
  Status written = write_clipboard_library(data);
  // The windows reload through load_clipboard_library and so see what the file really holds.
  emit_library_updated(emit, data);
  return written;
}

Status paste_into_active_app(std::string_view text,
                             const std::function<void()>& hide_library_window) {
  if (hide_library_window) hide_library_window();
  if (const auto target = desktop::LAST_FOREGROUND_WINDOW.load(); target != 0) {
    desktop::force_foreground(target);
  }
  return paste_text_via_clipboard(text);
}

}  // namespace qd::clipboard
