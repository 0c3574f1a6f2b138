/*
 * Recycles large string buffers through two process-wide slots guarded by one mutex. Taking swaps
 * a string out and leaves its slot empty; giving back swaps one in over the slot of least
 * capacity. A shared text's deleter feeds the same slots.
 */
#include "records/kept_text.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace qd::records {
namespace {

struct KeptTexts {
  std::mutex mutex;
  std::array<std::string, 2> texts;  // under kKeptLargeTextBytes: none there
};

KeptTexts& kept_texts() {
  // Never destroyed: a text may be given back while the process exits.
  static auto* kept = new KeptTexts;
  return *kept;
}

}  // namespace

std::string take_large_text(std::size_t capacity) {
  KeptTexts& kept = kept_texts();
  std::lock_guard lock(kept.mutex);
  std::string* chosen = nullptr;
  for (std::string& text : kept.texts) {
    if (text.capacity() < kKeptLargeTextBytes) continue;
    // With 2 MiB and 150 MiB kept, a request for 100 MiB or for 200 MiB gets the 150 MiB string,
    // and one for 1 MiB gets the 2 MiB string.
    const bool holds = text.capacity() >= capacity;
    if (chosen == nullptr) {
      chosen = &text;
    } else if (holds != (chosen->capacity() >= capacity)) {
      if (holds) chosen = &text;
    } else if (holds == (text.capacity() < chosen->capacity())) {
      chosen = &text;  // of those that hold it the smallest, else the largest
    }
  }
  std::string taken;
  if (chosen != nullptr) taken.swap(*chosen);
  return taken;
}

void give_back_large_text(std::string text) {
  if (text.capacity() < kKeptLargeTextBytes) return;
  KeptTexts& kept = kept_texts();
  std::lock_guard lock(kept.mutex);
  auto smallest = std::min_element(
      kept.texts.begin(), kept.texts.end(),
      [](const std::string& a, const std::string& b) { return a.capacity() < b.capacity(); });
  // An empty slot has the least capacity, so it fills first. The displaced string leaves in
  // `text`, freed after the lock is released.
  if (smallest->capacity() < text.capacity()) smallest->swap(text);
}

std::shared_ptr<const std::string> share_large_text(std::string text) {
  return std::shared_ptr<const std::string>(
      new std::string(std::move(text)), [](const std::string* shared) {
        // The cast is valid because the string was created non-const; `owned` deletes the string
        // object once its buffer has moved on.
        std::unique_ptr<std::string> owned(const_cast<std::string*>(shared));
        give_back_large_text(std::move(*owned));
      });
}

}  // namespace qd::records
