#pragma once
// A thread that runs a Windows message loop on the simulated desktop: `setup` runs first on the
// thread (register hot keys, install hooks), then GetMessageW until WM_QUIT; every message is
// kept. stop() posts WM_QUIT behind whatever was posted before and joins, so the messages are
// then complete.

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace qd::platform::testing {

class MessageLoopThread {
 public:
  explicit MessageLoopThread(std::function<void()> setup = {}) {
    auto started = std::make_shared<std::promise<std::uint32_t>>();
    auto id = started->get_future();
    thread_ = std::thread([this, setup = std::move(setup), started] {
      if (setup) setup();
      // Creates the queue before anyone posts to it.
      PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
      Msg first;
      GetMessageW(&first, 0, 0, 0);
      started->set_value(GetCurrentThreadId());
      Msg msg;
      while (GetMessageW(&msg, 0, 0, 0) > 0) {
        std::lock_guard lock(mutex_);
        messages_.push_back(msg);
      }
    });
    id_ = id.get();
  }
  MessageLoopThread(const MessageLoopThread&) = delete;
  MessageLoopThread& operator=(const MessageLoopThread&) = delete;
  ~MessageLoopThread() { stop(); }

  std::uint32_t id() const { return id_; }

  void stop() {
    if (!thread_.joinable()) return;
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    thread_.join();
  }

  std::vector<Msg> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::uint32_t id_ = 0;
  mutable std::mutex mutex_;
  std::vector<Msg> messages_;
  std::thread thread_;
};

}  // namespace qd::platform::testing
