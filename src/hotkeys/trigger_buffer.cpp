#include "hotkeys/trigger_buffer.h"

#include <algorithm>

namespace qd::hotkeys {

void TriggerBuffer::start() {
  clear();
  bytes_[0] = kStart;
  size_ = 1;
}

void TriggerBuffer::append(char c) {
  if (size_ + 1 >= kOverflowBytes) {
    clear();
    return;
  }
  bytes_[size_++] = c;
}

void TriggerBuffer::remove_last() {
  if (size_ == 0) return;
  bytes_[--size_] = '\0';
}

void TriggerBuffer::clear() {
  std::fill(bytes_.begin(), bytes_.end(), '\0');
  size_ = 0;
}

}  // namespace qd::hotkeys
