#pragma once
// Counts the answers a server is producing or writing, so that stopping the server can wait
// until they have reached their clients.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace qd::shell {

class AnswersInProgress {
 public:
  // Held while an answer is in progress: the answer counts until the last copy is dropped.
  using Ticket = std::shared_ptr<void>;

  // The object must outlive every ticket it hands out.
  Ticket begin();
  // Waits until no answer is in progress or the deadline has passed; true when none is left.
  bool wait_until_none(std::chrono::steady_clock::time_point deadline);

 private:
  void end();

  std::mutex mutex_;
  std::condition_variable none_left_;
  std::size_t count_ = 0;
};

}  // namespace qd::shell
