#pragma once
// The main thread's event loop. Window operations and synchronous commands run on it, one at a
// time, in the order they were posted; other threads post work to it and may wait for the
// result. Work asked for on the loop thread itself runs at once, so nothing waits on itself.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "base/expected.h"

namespace qd::shell {

class EventLoop {
 public:
  // The constructing thread owns the loop and is the one that runs it.
  EventLoop();

  bool is_loop_thread() const { return std::this_thread::get_id() == owner_; }

  // Queues work for the loop; false (and the work dropped) once the loop has ended.
  bool post(std::function<void()> work);

  // Runs the work on the loop thread and answers its result: at once on the loop thread,
  // otherwise after the loop has run it. Fails when the loop ends before running it.
  template <class F>
  auto run_sync(F&& work) -> Expected<std::invoke_result_t<F&>>;

  // Runs posted work until an exit is requested; answers the exit code.
  int run();
  // Ends the loop after the work that is running; work still queued is dropped.
  void request_exit(int code);
  bool has_ended() const;

 private:
  Status run_and_wait(std::function<void()> work);

  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
  bool ended_ = false;
};

template <class F>
auto EventLoop::run_sync(F&& work) -> Expected<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    if (is_loop_thread()) {
      work();
      return {};
    }
    return run_and_wait([&] { work(); });
  } else {
    if (is_loop_thread()) return work();
    std::optional<R> result;
    Status ran = run_and_wait([&] { result.emplace(work()); });
    if (!ran) return unexpected(std::move(ran).error());
    return std::move(*result);
  }
}

}  // namespace qd::shell
