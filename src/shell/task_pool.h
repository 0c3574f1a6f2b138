#pragma once
// The asynchronous run time: worker threads for tasks that must not hold up the event loop. The
// threads start with the first task, not with the application: nothing runs as a task before
// the front serves.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace asio {
class thread_pool;
}

namespace qd::shell {

class TaskPool {
 public:
  explicit TaskPool(std::size_t threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Runs the task on a worker thread; nothing waits for it. A task that throws is logged.
  void spawn(std::function<void()> task);
  // Stops taking tasks and waits for the running ones.
  void shutdown();

 private:
  const std::size_t threads_;
  std::mutex mutex_;
  bool shut_down_ = false;
  std::unique_ptr<asio::thread_pool> pool_;  // started with the first task
};

}  // namespace qd::shell
