#pragma once
// The clipboard watcher: a thread that reads the clipboard's text every 700 ms for the life of
// the process, files each new text into the library and tells every window. It reads in the
// dock's own process, and only when the clipboard's sequence number says it changed since the
// last read.

#include <chrono>
#include <cstdint>
#include <string>

#include "clipboard/events.h"

namespace qd::clipboard {

// The pause between the end of one read and the start of the next.
inline constexpr std::chrono::milliseconds kWatcherPeriod{700};

// One watcher's memory of the last text it read, and its step.
class ClipboardWatcher {
 public:
  explicit ClipboardWatcher(EventSink emit) : emit_(std::move(emit)) {}

  // Reads the clipboard once. A text other than the last one read becomes the last text, goes
  // to the capture, and a library the capture saved is sent as clipboard-library-updated; a save
  // the capture was refused is sent as clipboard-capture-refused with its error text, and logged
  // with it. No text (an image, an empty clipboard, a failed read) and a copy marked not to be
  // kept (logged, without its text) leave the last text as it was. A clipboard unchanged since
  // the last read that succeeded is not read again: it would answer the same.
  void check_clipboard();

 private:
  EventSink emit_;
  std::string last_text_;
  std::uint32_t read_sequence_ = 0;  // the clipboard's sequence number at the last read; 0: none
};

// The body of the watcher thread: reads at once, then every kWatcherPeriod; never returns.
[[noreturn]] void clipboard_watcher_loop(EventSink emit);
// The thread's entry; only calls the loop.
[[noreturn]] void clipboard_watcher_thread_entry(EventSink emit);
// Starts the watcher thread, detached; nothing joins or stops it. Called once at start-up.
void start_clipboard_watcher(EventSink emit);

}  // namespace qd::clipboard
