#include "clipboard/capture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/clip_classifier.h"
#include "clipboard/library_store.h"
#include "clipboard/unix_time.h"
#include "platform/text_encoding.h"

namespace qd::clipboard {
namespace {

// Pinned clips and clips with a snippet name (any non-empty text, a blank too) are never cut.
bool is_kept(const records::ClipItem& clip) {
  return clip.pinned || (clip.shortcut && !clip.shortcut->empty());
}

// The new clip: the existing clip of the same text carries over its id, type, pin and optional
// fields; the timestamp and the sensitivity mark are always those of this capture.
records::ClipItem new_clip(std::string_view text, const records::ClipItem* existing) {
  records::ClipItem clip;
  if (existing) {
    clip = *existing;
  } else {
    clip.id = "clip-" + std::to_string(unix_time_millis());
    clip.clip_type = std::string(classify_clip_text(text));
    clip.pinned = false;
  }
  clip.content = std::string(text);
  clip.timestamp = "Agora";
  clip.is_sensitive = looks_like_secret(text);
  return clip;
}

}  // namespace

Expected<FiledLibrary> capture_clipboard_text(std::string_view text) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(text);
  if (trimmed.empty() || trimmed.size() > kMaxClipBytes) return FiledLibrary{};

  LibraryLock lock;
  records::ClipboardLibraryData library = take_clipboard_library(lock);
  auto& clips = library.clips;
  const auto same_text = [&](const records::ClipItem& clip) { return clip.content == trimmed; };

  const auto first_unpinned =
      std::find_if(clips.begin(), clips.end(), [](const auto& clip) { return !clip.pinned; });
  if ((!clips.empty() && same_text(clips.front())) ||
      (first_unpinned != clips.end() && same_text(*first_unpinned))) {
    give_back_clipboard_library(lock, std::move(library));
    return FiledLibrary{};
  }

  const auto existing = std::find_if(clips.begin(), clips.end(), same_text);
  records::ClipItem clip = new_clip(trimmed, existing == clips.end() ? nullptr : &*existing);

  // The new clip first, every other clip of the same text gone; then the kept group ahead of
  // the rest, each in its order, and the rest cut.
  std::vector<records::ClipItem> kept;
  std::vector<records::ClipItem> history;
  history.reserve(std::min(clips.size() + 1, kMaxHistoryClips));
  const auto file = [&](records::ClipItem&& item) {
    if (is_kept(item)) {
      kept.push_back(std::move(item));
    } else if (history.size() < kMaxHistoryClips) {
      history.push_back(std::move(item));
    }
  };
  file(std::move(clip));
  for (auto& other : clips) {
    if (!same_text(other)) file(std::move(other));
  }
  kept.insert(kept.end(), std::make_move_iterator(history.begin()),
              std::make_move_iterator(history.end()));
  clips = std::move(kept);

  // The store keeps the saved library as the one it wrote last; the caller shares it. A library
  // the store refuses (one past its limit) leaves the text unfiled, and the caller says why.
  auto saved = std::make_shared<records::ClipboardLibraryData>(std::move(library));
  if (Status written = write_clipboard_library(lock, saved); !written) {
    return unexpected(std::move(written).error());
  }
  return FiledLibrary(std::move(saved));
}

}  // namespace qd::clipboard
