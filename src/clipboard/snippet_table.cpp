#include "clipboard/snippet_table.h"

#include <algorithm>
#include <array>

#include "platform/text_encoding.h"

namespace qd::clipboard {
namespace {

// The longest trigger, ";" included.
constexpr std::size_t kLongestTrigger = 1 + kLongestTriggerName;

// A shortcut's key written into a fixed array, so neither filing nor looking up allocates; empty
// when the shortcut is no trigger the hook can type.
class TriggerKey {
 public:
  explicit TriggerKey(std::string_view shortcut) {
    const std::string_view trimmed = platform::trim_unicode_whitespace(shortcut);
    if (trimmed.size() < 2 || trimmed.size() > bytes_.size() || trimmed.front() != ';') return;
    for (std::size_t i = 1; i < trimmed.size(); ++i) {
      const auto c = static_cast<unsigned char>(trimmed[i]);
      if (!is_trigger_character(c)) return;
      bytes_[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    bytes_[0] = ';';
    size_ = trimmed.size();
  }

  std::string_view text() const { return {bytes_.data(), size_}; }
  bool empty() const { return size_ == 0; }

 private:
  std::array<char, kLongestTrigger> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace

std::optional<std::string> snippet_key(std::string_view shortcut) {
  const TriggerKey key(shortcut);
  if (key.empty()) return std::nullopt;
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
  const TriggerKey key(typed_trigger);
  if (key.empty()) return std::nullopt;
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
