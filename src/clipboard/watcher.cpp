#include "clipboard/watcher.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <thread>

#include "clipboard/capture.h"
#include "clipboard/clipboard_bridge.h"
#include "clipboard/library_store.h"
#include "platform/clipboard.h"

namespace qd::clipboard {

void ClipboardWatcher::check_clipboard() {
  const std::uint32_t sequence = platform::GetClipboardSequenceNumber();
  if (sequence != 0 && sequence == read_sequence_) return;
  auto read = try_read_system_clipboard_text();
  if (!read) return;  // held by another program: read again next cycle
  read_sequence_ = sequence;
  // A copy its program asked not to be kept (a password) is not filed; only the log says that
  // one went by, never what it was.
  if (read->marked_not_to_keep) {
    spdlog::warn("a copy marked by its program not to be kept was left out of the library");
    return;
  }
  auto& text = read->text;
  if (!text || *text == last_text_) return;
  last_text_ = std::move(*text);
  // A text the library did not take (one that would pass its limit, a full disk) is lost unless
  // the windows say so, and the log keeps why for when no window shows it (never the text); it is
  // not tried again until another text was copied.
  auto filed = capture_clipboard_text(last_text_);
  if (!filed) {
    spdlog::warn("a copied text was not filed: {}", filed.error());
    emit_capture_refused(emit_, filed.error());
  } else if (*filed) {
    // The library as the store holds it now: this capture's, or a later writer's, which then
    // sends its own event too.
    emit_library_updated(emit_, library_answer());
  }
}

void clipboard_watcher_loop(EventSink emit) {
  ClipboardWatcher watcher(std::move(emit));
  for (bool first = true;; first = false) {
    if (!first) std::this_thread::sleep_for(kWatcherPeriod);
    // No step reports an error; a failure (memory, say) costs this cycle, never the thread.
    try {
      watcher.check_clipboard();
    } catch (const std::exception&) {
    }
  }
}

void clipboard_watcher_thread_entry(EventSink emit) { clipboard_watcher_loop(std::move(emit)); }

void start_clipboard_watcher(EventSink emit) {
  std::thread(clipboard_watcher_thread_entry, std::move(emit)).detach();
}

}  // namespace qd::clipboard
