#pragma once
// What the program did on the simulated desktop, kept for a while rather than for the life of
// the process. The dock runs for days: its clipboard watcher alone starts a child every 700 ms,
// and a pasted text may weigh megabytes. So each list of the log holds only its latest entries,
// at most kMaxLogEntries of them and at most a number of bytes in all (kMaxLaunchLogBytes for the
// launches, whose script texts make them the largest, kMaxLogBytes for each other list),
// dropping the oldest first; and a text longer than kMaxLogTextBytes is kept as its beginning
// and a note of its full size. A launch keeps its command line only: its arguments are read back
// from it again when the log is read, as the child read them.
// Internal to the sim; tests and the control route read a copy through sim::log().

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/control.h"

namespace qd::platform::sim::detail {

inline constexpr std::size_t kMaxLogEntries = 1000;
inline constexpr std::size_t kMaxLogBytes = 512 * 1024;
inline constexpr std::size_t kMaxLaunchLogBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxLogTextBytes = 16 * 1024;

// The text as the log keeps it: whole up to kMaxLogTextBytes, otherwise its beginning (cut
// between characters) followed by "… [N bytes]", kMaxLogTextBytes at most in all.
std::string log_text(std::string_view text);

// Shortens every text of an entry as log_text does, and answers the bytes the entry holds.
std::size_t settle_entry(LaunchRecord& entry);
std::size_t settle_entry(PostedMessage& entry);
std::size_t settle_entry(AppBarMessage& entry);
std::size_t settle_entry(RegistryWrite& entry);
std::size_t settle_entry(std::string& entry);
std::size_t settle_entry(WindowCall& entry);

// One list of the log. Entries are numbered in the order they came, so that a later event (a
// child's exit) finds its entry for as long as it is kept.
template <class T>
class RecentEntries {
 public:
  RecentEntries() = default;
  explicit RecentEntries(std::size_t max_bytes) : max_bytes_(max_bytes) {}

  std::uint64_t add(T entry) {
    const std::size_t bytes = settle_entry(entry);
    kept_.push_back({std::move(entry), bytes});
    bytes_ += bytes;
    while (kept_.size() > kMaxLogEntries || (bytes_ > max_bytes_ && kept_.size() > 1)) {
      bytes_ -= kept_.front().bytes;
      kept_.pop_front();
      ++first_number_;
    }
    return first_number_ + kept_.size() - 1;
  }

  // The entry numbered `number`, or null once it has been dropped.
  T* find(std::uint64_t number) {
    if (number < first_number_ || number - first_number_ >= kept_.size()) return nullptr;
    return &kept_[number - first_number_].entry;
  }

  std::vector<T> list() const {
    std::vector<T> entries;
    entries.reserve(kept_.size());
    for (const Kept& kept : kept_) entries.push_back(kept.entry);
    return entries;
  }

  std::size_t size() const { return kept_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Kept {
    T entry;
    std::size_t bytes;
  };
  std::deque<Kept> kept_;
  std::size_t max_bytes_ = kMaxLogBytes;
  std::size_t bytes_ = 0;
  std::uint64_t first_number_ = 0;
};

struct RecentLog {
  RecentEntries<LaunchRecord> launches{kMaxLaunchLogBytes};
  RecentEntries<PostedMessage> posted_messages;
  RecentEntries<PostedMessage> broadcasts;
  RecentEntries<AppBarMessage> app_bar_messages;
  RecentEntries<RegistryWrite> registry_writes;
  RecentEntries<std::string> pasted_texts;
  RecentEntries<WindowCall> window_calls;
  RecentEntries<std::string> web_requests;
  RecentEntries<std::string> registry_reads;

  // The lists as they are kept: the launches without their arguments.
  Log copy() const;
};

// Fills in each launch's arguments from its command line (outside the desktop's lock).
void read_back_arguments(Log& log);

}  // namespace qd::platform::sim::detail
