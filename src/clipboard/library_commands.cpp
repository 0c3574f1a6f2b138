#include "clipboard/library_commands.h"

#include <memory>
#include <string>
#include <utility>

#include "clipboard/clipboard_bridge.h"
#include "clipboard/library_store.h"
#include "desktop/foreground_window.h"

namespace qd::clipboard {

Expected<std::uint64_t> save_clipboard_library(records::ClipboardLibraryData data,
                                               std::optional<std::uint64_t> laid_over,
                                               const EventSink& emit) {
  // The store keeps the library it wrote; it takes this one as it is, not a copy of some hundred
  // megabytes of image previews, and only reads it from here on.
  auto library = std::make_shared<records::ClipboardLibraryData>(std::move(data));
  std::shared_ptr<const std::string> answer;
  Expected<std::uint64_t> written;
  {
    LibraryLock lock;
    written = write_clipboard_library_over(lock, std::move(library), laid_over);
    if (written) answer = library_answer(lock);
  }
  if (answer) emit_library_updated(emit, std::move(answer));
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
