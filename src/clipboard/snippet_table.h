#pragma once
// The snippet table: which text a typed trigger such as ";welcome" stands for. The keyboard hook
// looks triggers up here on every completed trigger instead of reading the library file; the
// library store rebuilds the table from the whole library on every load and every write.
//
// Keys are the clips' `shortcut` values trimmed of white space, and only the triggers the hook can
// type: ";" followed by 1 to 27 characters, each an ASCII letter, an ASCII digit, "_" or "-",
// filed with the letters in lower case as the hook reads them. A shortcut outside that rule (an
// accent, a space, a dot, too long) could never be typed and is left out; a later clip with the
// same key wins.
//
// Locking: the table's mutex is always the innermost lock. The keyboard hook holds its typed-
// trigger buffer lock while it calls lookup_snippet, so nothing here takes another lock, calls
// out, or waits while holding the table's mutex, and no code may take the trigger buffer lock
// while holding it. A rebuild builds the new map before it takes the mutex and only swaps it in,
// so the hook waits for a swap at most. A lookup normalises its argument before it takes the
// mutex and, on a miss, allocates nothing.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/clipboard_records.h"

namespace qd::clipboard {

// The most characters a trigger has after its ";".
inline constexpr std::size_t kLongestTriggerName = 27;

// Whether the hook follows the character `c` (a code point) inside a trigger.
constexpr bool is_trigger_character(std::uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The key a shortcut is filed under, or none when it is no trigger the hook can type.
std::optional<std::string> snippet_key(std::string_view shortcut);

class SnippetTable {
 public:
  // Replaces the table's contents by the triggers of `library`; a broken table stays as it is.
  void rebuild(const records::ClipboardLibraryData& library);
  // A copy of the text stored under the normalised trigger; none on a miss or a broken table.
  std::optional<std::string> lookup(std::string_view typed_trigger) const;
  // The keys, sorted; for inspection.
  std::vector<std::string> keys() const;
  // Set for good when an operation failed while holding the mutex; a broken table neither
  // rebuilds nor answers.
  bool broken() const;

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

  mutable std::mutex mutex_;
  Map snippets_;
  mutable bool broken_ = false;
};

// The process-wide table, created empty on first use.
SnippetTable& snippet_table();
void rebuild_snippet_table(const records::ClipboardLibraryData& library);
std::optional<std::string> lookup_snippet(std::string_view typed_trigger);

}  // namespace qd::clipboard
