#include "shell/task_pool.h"

#include <spdlog/spdlog.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <exception>

namespace qd::shell {

TaskPool::TaskPool(std::size_t threads) : threads_(threads) {}

TaskPool::~TaskPool() { shutdown(); }

asio::thread_pool* TaskPool::running_pool() {
  std::lock_guard lock(mutex_);
  if (!pool_ && !shut_down_) pool_ = std::make_unique<asio::thread_pool>(threads_);
  return pool_.get();
}

void TaskPool::spawn(std::function<void()> task) {
  asio::thread_pool* pool = running_pool();
  if (pool == nullptr) return;  // shut down: like a stopped pool, nothing runs
  asio::post(*pool, [task = std::move(task)] {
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
  asio::thread_pool* pool = nullptr;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    pool = pool_.get();
  }
  if (pool == nullptr) return;
  pool->stop();
  pool->join();
}

}  // namespace qd::shell
