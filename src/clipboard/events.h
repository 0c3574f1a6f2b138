#pragma once
// How the clipboard library tells the windows that it changed: the event
// "clipboard-library-updated" with the whole library as compact JSON. The running application
// supplies the sink (its emit to every window); a failure to deliver is the sink's to ignore.

#include <functional>
#include <string>
#include <string_view>

#include "records/clipboard_records.h"

namespace qd::clipboard {

using EventSink = std::function<void(std::string_view event, std::string payload_json)>;

inline constexpr std::string_view kLibraryUpdatedEvent = "clipboard-library-updated";

inline void emit_library_updated(const EventSink& emit,
                                 const records::ClipboardLibraryData& library) {
  if (emit) emit(kLibraryUpdatedEvent, records::to_json(library));
}

}  // namespace qd::clipboard
