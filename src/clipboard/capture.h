#pragma once
// Filing a copied text as the newest clip of the library.

#include <cstddef>
#include <memory>
#include <string_view>

#include "base/expected.h"
#include "records/clipboard_records.h"

namespace qd::clipboard {

// A captured text holds 1 to 8000 bytes after trimming.
inline constexpr std::size_t kMaxClipBytes = 8000;
// After a capture, at most this many clips remain that are neither pinned nor carry a shortcut.
inline constexpr std::size_t kMaxHistoryClips = 100;

// The library a capture saved, which the store keeps as the one it wrote last (shared, never
// copied); none when the text was not one to file.
using FiledLibrary = std::shared_ptr<const records::ClipboardLibraryData>;

// Trims the text, files it first (a clip of the same text keeps its id, type, pin and optional
// fields and moves to the front of its group), keeps pinned clips and clips with a shortcut ahead
// of the rest, cuts the rest to 100 and saves the library, all under the library lock. Answers
// the saved library; none when the text is empty or too long, or already the newest clip (or the
// newest unpinned one). Error: the save's text (kLibraryTooLargeText for a library that would
// pass the limit), the text then not filed.
Expected<FiledLibrary> capture_clipboard_text(std::string_view text);

}  // namespace qd::clipboard
