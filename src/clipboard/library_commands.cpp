#include "clipboard/library_commands.h"

#include <future>
#include <memory>
#include <string>
#include <utility>

#include "clipboard/clipboard_bridge.h"
#include "clipboard/library_store.h"
#include "desktop/foreground_window.h"

namespace qd::clipboard {

Status save_clipboard_library(records::ClipboardLibraryData data, const EventSink& emit) {
  // The store keeps the library it wrote; it takes this one as it is, not a copy of some hundred
  // megabytes of image previews, and only reads it from here on.
  const auto library = std::make_shared<records::ClipboardLibraryData>(std::move(data));
  // The event's text is built while the file is written and flushed to disk, most of which is
  // spent waiting on the disk; it is sent only once the write is done.
  std::future<std::string> payload;
  if (emit) {
    payload = std::async(std::launch::async, [library] { return records::to_json(*library); });
  }
  Status written;
  {
    LibraryLock lock;
    written = write_clipboard_library(lock, library);
  }
  // The windows reload through load_clipboard_library and so see what the file really holds.
  if (emit) emit(kLibraryUpdatedEvent, payload.get());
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
