// Thread message queues of the simulated desktop.

#include <thread>

#include "message_loop_thread.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using testing::MessageLoopThread;
using SimMessages = testing::SimDesktopTest;

TEST_F(SimMessages, MessagesFromManyThreadsArriveInTheOrderEachPosted) {
  MessageLoopThread loop;
  constexpr int kPosters = 4, kEach = 200;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        ASSERT_TRUE(PostThreadMessageW(loop.id(), WM_USER + 100, static_cast<WParam>(p),
                                       static_cast<LParam>(i)));
      }
    });
  }
  for (auto& poster : posters) poster.join();
  loop.stop();

  const auto messages = loop.messages();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kPosters * kEach));
  std::vector<LParam> next(kPosters, 0);
  for (const Msg& msg : messages) {
    EXPECT_EQ(msg.message, WM_USER + 100);
    EXPECT_EQ(msg.hwnd, 0);
    EXPECT_EQ(msg.lParam, next[msg.wParam]++) << "poster " << msg.wParam;
  }
}

TEST_F(SimMessages, GetMessageWaitsForAPostAndEndsOnQuit) {
  std::promise<std::uint32_t> id;
  std::vector<std::uint32_t> received;
  int quit_result = -2;
  std::thread loop([&] {
    Msg msg;
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 1, 0);  // creates the queue
    GetMessageW(&msg, 0, 0, 0);
    id.set_value(GetCurrentThreadId());
    while ((quit_result = GetMessageW(&msg, 0, 0, 0)) > 0) received.push_back(msg.message);
  });
  const std::uint32_t loop_id = id.get_future().get();
  EXPECT_TRUE(PostThreadMessageW(loop_id, WM_HOTKEY, 3, 0));
  EXPECT_TRUE(PostThreadMessageW(loop_id, WM_USER + 200, 4, 0));
  EXPECT_TRUE(PostThreadMessageW(loop_id, WM_QUIT, 0, 0));
  loop.join();
  EXPECT_EQ(received, (std::vector<std::uint32_t>{WM_HOTKEY, WM_USER + 200}));
  EXPECT_EQ(quit_result, 0);
  // Once the thread has ended its queue is gone.
  EXPECT_FALSE(PostThreadMessageW(loop_id, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(SimMessages, WaitingUntilIdleSeesEveryMessageHandled) {
  MessageLoopThread loop;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(PostThreadMessageW(loop.id(), WM_USER + 1, 0, i));
  sim::wait_until_idle(loop.id());
  EXPECT_EQ(loop.messages().size(), 50u);
  loop.stop();
  sim::wait_until_idle(loop.id());  // an ended thread is idle
}

TEST_F(SimMessages, PostingToAThreadWithoutQueueFails) {
  EXPECT_FALSE(PostThreadMessageW(0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  EXPECT_TRUE(sim::log().posted_messages.empty());
}

}  // namespace
}  // namespace qd::platform
