#include "shell/fronts/browser/answers_in_progress.h"

namespace qd::shell {

AnswersInProgress::Ticket AnswersInProgress::begin() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  // No object is owned: the ticket only runs end() when its last copy goes.
  return Ticket(nullptr, [this](void*) { end(); });
}

void AnswersInProgress::end() {
  std::lock_guard lock(mutex_);
  if (--count_ == 0) none_left_.notify_all();
}

bool AnswersInProgress::wait_until_none(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return none_left_.wait_until(lock, deadline, [&] { return count_ == 0; });
}

}  // namespace qd::shell
