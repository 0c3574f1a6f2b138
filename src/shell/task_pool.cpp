#include "shell/task_pool.h"

#include <spdlog/spdlog.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <exception>

namespace qd::shell {

TaskPool::TaskPool(std::size_t threads) : pool_(std::make_unique<asio::thread_pool>(threads)) {}

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::spawn(std::function<void()> task) {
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
  pool_->stop();
  pool_->join();
}

}  // namespace qd::shell
