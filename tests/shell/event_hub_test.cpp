#include "shell/event_hub.h"

#include <gtest/gtest.h>

namespace qd::shell {
namespace {

// One emitted event is one message, shared by every stream it is queued on.
TEST(EventHub, StreamsShareOneMessage) {
  EventHub hub;
  auto first = hub.open_stream("main");
  auto second = hub.open_stream("settings");
  ASSERT_TRUE(hub.listen(first->id(), "clipboard-library-updated"));
  ASSERT_TRUE(hub.listen(second->id(), "clipboard-library-updated"));
  hub.emit("clipboard-library-updated", std::string(1000, 'x'));
  const auto taken = first->take();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken, second->take());
  EXPECT_EQ(taken->payload.size(), 1000u);
  EXPECT_EQ(first->take(), nullptr);
}

// A page that reads gets every event of a name it listens to, whatever its size: a library event
// of 9.6 MiB, or two of them waiting at once, never closes its stream.
TEST(EventHub, ALargeEventReachesAStreamThatReads) {
  EventHub hub;
  auto stream = hub.open_stream("main");
  ASSERT_TRUE(hub.listen(stream->id(), "clipboard-library-updated"));
  const std::size_t library = 9600 * 1024;
  for (int round = 0; round < 2; ++round) {
    hub.emit("clipboard-library-updated", std::string(library, 'a'));
    hub.emit("clipboard-library-updated", std::string(library, 'b'));
    for (const char expected : {'a', 'b'}) {
      const auto taken = stream->take();
      ASSERT_NE(taken, nullptr);
      EXPECT_EQ(taken->payload.size(), library);
      EXPECT_EQ(taken->payload.front(), expected);
    }
  }
  EXPECT_FALSE(stream->closed());
}

// A stream nobody reads is closed and its queue dropped once too many bytes wait on it, long
// before the count of events would close it; the others keep their events.
TEST(EventHub, AnUnreadStreamIsClosedByTheBytesItHolds) {
  const EventHub::Bounds bounds{.events = 4096, .bytes = 8 << 20};
  EventHub hub(bounds);
  auto unread = hub.open_stream("main");
  auto read = hub.open_stream("settings");
  ASSERT_TRUE(hub.listen(unread->id(), "big"));
  ASSERT_TRUE(hub.listen(read->id(), "big"));
  int wakes = 0;
  unread->on_ready([&] { ++wakes; });
  const std::size_t payload = 500 * 1000;
  const std::size_t fitting = bounds.bytes / (payload + 3);
  for (std::size_t i = 0; i < fitting; ++i) {
    hub.emit("big", std::string(payload, 'x'));
    EXPECT_NE(read->take(), nullptr);
  }
  EXPECT_FALSE(unread->closed());
  hub.emit("big", std::string(payload, 'x'));
  EXPECT_TRUE(unread->closed());
  EXPECT_EQ(unread->take(), nullptr);
  EXPECT_FALSE(unread->next(std::chrono::milliseconds(0)));
  EXPECT_EQ(wakes, static_cast<int>(fitting) + 1);
  EXPECT_NE(read->take(), nullptr);
}

}  // namespace
}  // namespace qd::shell
