#include "shell/task_pool.h"

#include <spdlog/spdlog.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <exception>
#include <thread>

namespace qd::shell {

TaskPool::TaskPool(std::size_t threads) : threads_(threads) {}

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::spawn(std::function<void()> task) {
  // Posted with the lock held: a shutdown may hand the pool over to another thread.
  std::lock_guard lock(mutex_);
  if (!pool_ && !shut_down_) pool_ = std::make_unique<asio::thread_pool>(threads_);
  if (!pool_) return;  // shut down: like a stopped pool, nothing runs
  asio::post(*pool_, [task = std::move(task)] {
    try {
      task();
    } catch (const std::exception& error) {
      spdlog::error("a task failed: {}", error.what());
    } catch (...) {
      spdlog::error("a task failed");
    }
  });
}

void TaskPool::shutdown() {
  std::unique_lock lock(mutex_);
  shut_down_ = true;
  if (!pool_) return;
  pool_->stop();
  if (pool_->get_executor().running_in_this_thread()) {
    // The task that lets the application go last, its run over, ends it on a worker thread: that
    // thread cannot wait for itself, and the pool must outlive the task it is still finishing.
    // Another thread waits for the workers and frees the pool.
    std::thread([pool = std::move(pool_)] { pool->join(); }).detach();
    return;
  }
  asio::thread_pool* pool = pool_.get();
  lock.unlock();  // a running task may still spawn: it finds the pool stopped
  pool->join();
}

}  // namespace qd::shell
