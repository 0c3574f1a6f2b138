#include "shell/event_loop.h"

namespace qd::shell {

EventLoop::EventLoop() : owner_(std::this_thread::get_id()) {}

bool EventLoop::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return false;
    queue_.push_back(std::move(work));
  }
  work_ready_.notify_one();
  return true;
}

Status EventLoop::run_and_wait(std::function<void()> work) {
  // The work item marks itself done; the waiter watches its own flag, or the loop's end.
  bool done = false;
  const bool queued = post([&, work = std::move(work)] {
    work();
    std::lock_guard lock(mutex_);
    done = true;
  });
  if (!queued) return unexpected(std::string("the window event loop has ended"));
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [&] { return done || ended_; });
  if (!done) return unexpected(std::string("the window event loop has ended"));
  return {};
}

int EventLoop::run() {
  std::unique_lock lock(mutex_);
  while (!exit_code_) {
    work_ready_.wait(lock, [&] { return !queue_.empty() || exit_code_.has_value(); });
    if (exit_code_) break;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
    work = nullptr;
    lock.lock();
    work_done_.notify_all();
  }
  ended_ = true;
  // Work left in the queue is dropped; its waiters learn that the loop has ended.
  std::deque<std::function<void()>> dropped;
  dropped.swap(queue_);
  const int code = *exit_code_;
  lock.unlock();
  work_done_.notify_all();
  dropped.clear();
  return code;
}

void EventLoop::request_exit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return;
    exit_code_ = code;
  }
  work_ready_.notify_one();
}

bool EventLoop::has_ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

}  // namespace qd::shell
