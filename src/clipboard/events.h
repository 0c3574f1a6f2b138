#pragma once
// How the clipboard library tells the windows that it changed: the event
// "clipboard-library-updated" with the whole library as compact JSON and its revision as one more
// member (library_store.h's library_answer), sent only for a library that was written or taken
// back; and that a copied text was
// not filed because the library was not saved: "clipboard-capture-refused" with the save's error
// text as a JSON string, which the windows show as they show a refused save of their own. The
// running application supplies the sink (its emit to every window); a failure to deliver is the
// sink's to ignore. The payload is shared, not copied: a library's is the text the store keeps
// for its revision, over a hundred megabytes with screenshots.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "records/clipboard_records.h"

namespace qd::clipboard {

using EventSink =
    std::function<void(std::string_view event, std::shared_ptr<const std::string> payload_json)>;

inline constexpr std::string_view kLibraryUpdatedEvent = "clipboard-library-updated";
inline constexpr std::string_view kCaptureRefusedEvent = "clipboard-capture-refused";

inline void emit_library_updated(const EventSink& emit,
                                 std::shared_ptr<const std::string> library_answer) {
  if (emit) emit(kLibraryUpdatedEvent, std::move(library_answer));
}

inline void emit_capture_refused(const EventSink& emit, std::string_view error_text) {
  if (emit) {
    emit(kCaptureRefusedEvent,
         std::make_shared<const std::string>(records::json_quote(error_text)));
  }
}

}  // namespace qd::clipboard
