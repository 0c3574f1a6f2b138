#include "clipboard/snippet_table.h"

#include <algorithm>
#include <array>

#include "platform/text_encoding.h"
#include "text/unicode_case.h"

namespace qd::clipboard {
namespace {

// A trigger trimmed and lower-cased. Triggers as the hook types them fit the inline buffer and
// need no allocation; ASCII, the hook's only alphabet, never reaches ICU.
class NormalisedTrigger {
 public:
  explicit NormalisedTrigger(std::string_view trigger) {
    const std::string_view trimmed = platform::trim_unicode_whitespace(trigger);
    const bool ascii = std::all_of(trimmed.begin(), trimmed.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
      char* out = buffer_for(trimmed.size());
      std::transform(trimmed.begin(), trimmed.end(), out, [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      });
      text_ = {out, trimmed.size()};
      return;
    }
    auto length = text::to_lower_utf8(trimmed, inline_.data(), inline_.size());
    if (length && *length <= inline_.size()) {
      text_ = {inline_.data(), *length};
    } else if (length) {
      heap_.resize(*length);
      length = text::to_lower_utf8(trimmed, heap_.data(), heap_.size());
      if (length) text_ = {heap_.data(), *length};
    }
  }
  NormalisedTrigger(const NormalisedTrigger&) = delete;
  NormalisedTrigger& operator=(const NormalisedTrigger&) = delete;

  std::string_view text() const { return text_; }

 private:
  char* buffer_for(std::size_t size) {
    if (size <= inline_.size()) return inline_.data();
    heap_.resize(size);
    return heap_.data();
  }

  std::array<char, 64> inline_{};
  std::string heap_;
  std::string_view text_;
};

bool is_trigger_key(std::string_view key) { return key.size() > 1 && key.front() == ';'; }

}  // namespace

std::optional<std::string> snippet_key(std::string_view shortcut) {
  NormalisedTrigger key(shortcut);
  if (!is_trigger_key(key.text())) return std::nullopt;
  return std::string(key.text());
}

void SnippetTable::rebuild(const records::ClipboardLibraryData& library) {
  Map snippets;
  for (const auto& clip : library.clips) {
    if (!clip.shortcut) continue;
    if (auto key = snippet_key(*clip.shortcut))
      snippets.insert_or_assign(std::move(*key), clip.content);
  }
  {
    std::lock_guard lock(mutex_);
    if (broken_) return;
    snippets_.swap(snippets);
  }
  // The old contents are released here, outside the lock.
}

std::optional<std::string> SnippetTable::lookup(std::string_view typed_trigger) const {
  const NormalisedTrigger key(typed_trigger);
  std::lock_guard lock(mutex_);
  if (broken_) return std::nullopt;
  const auto found = snippets_.find(key.text());
  if (found == snippets_.end()) return std::nullopt;
  try {
    return found->second;
  } catch (...) {
    broken_ = true;
    throw;
  }
}

std::vector<std::string> SnippetTable::keys() const {
  std::vector<std::string> keys;
  {
    std::lock_guard lock(mutex_);
    keys.reserve(snippets_.size());
    for (const auto& entry : snippets_) keys.push_back(entry.first);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

bool SnippetTable::broken() const {
  std::lock_guard lock(mutex_);
  return broken_;
}

SnippetTable& snippet_table() {
  static SnippetTable table;
  return table;
}

void rebuild_snippet_table(const records::ClipboardLibraryData& library) {
  snippet_table().rebuild(library);
}

std::optional<std::string> lookup_snippet(std::string_view typed_trigger) {
  return snippet_table().lookup(typed_trigger);
}

}  // namespace qd::clipboard
