#include "shell/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qd::shell {
namespace {

TEST(EventLoop, OtherThreadsWaitForTheirWorkAndTheLoopThreadNeverWaitsOnItself) {
  EventLoop loop;
  std::thread other([&] {
    auto answer = loop.run_sync([&] {
      // Already on the loop thread: runs inline instead of queueing behind itself.
      auto nested = loop.run_sync([&] { return loop.is_loop_thread(); });
      return nested && *nested ? 42 : 0;
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(*answer, 42);
    loop.request_exit(7);
  });
  EXPECT_EQ(loop.run(), 7);
  other.join();
}

TEST(EventLoop, WorkAfterTheEndFailsInsteadOfHanging) {
  EventLoop loop;
  loop.request_exit(0);
  EXPECT_EQ(loop.run(), 0);
  EXPECT_FALSE(loop.post([] {}));
  std::thread other([&] {
    auto answer = loop.run_sync([] { return 1; });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "the window event loop has ended");
  });
  other.join();
}

TEST(EventLoop, WorkQueuedBehindTheExitIsDroppedAndItsWaitersReleased) {
  EventLoop loop;
  std::atomic<bool> ran_late = false;
  std::thread other([&] {
    loop.post([&] { loop.request_exit(3); });
    auto late = loop.run_sync([&] { ran_late = true; });
    EXPECT_FALSE(late);
  });
  // Whether the late item is queued before or after the exit ran, it never runs.
  EXPECT_EQ(loop.run(), 3);
  other.join();
  EXPECT_FALSE(ran_late);
}

}  // namespace
}  // namespace qd::shell
