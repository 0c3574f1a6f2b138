#pragma once
// The requests of later starts to come forward, as both backends deliver them: counted until the
// dock says what to do with them, then handed to it one by one.

#include <functional>
#include <mutex>
#include <utility>

namespace qd::platform::detail {

class InstanceActivation {
 public:
  static InstanceActivation& instance() {
    static InstanceActivation* const activation = new InstanceActivation;  // lives with the process
    return *activation;
  }

  void set_handler(std::function<void()> activate) {
    int pending = 0;
    {
      std::lock_guard lock(mutex_);
      handler_ = std::move(activate);
      pending = std::exchange(pending_, 0);
    }
    for (; pending > 0; --pending) deliver();
  }

  void deliver() {
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      if (!handler_) {
        ++pending_;
        return;
      }
      handler = handler_;
    }
    handler();
  }

 private:
  std::mutex mutex_;
  std::function<void()> handler_;
  int pending_ = 0;
};

}  // namespace qd::platform::detail
