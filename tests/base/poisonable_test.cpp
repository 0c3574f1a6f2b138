#include "base/poisonable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(Poisonable, LocksTheValueUntilAHolderFailsInside) {
  qd::Poisonable<int> counter(1);
  {
    auto guard = counter.lock();
    ASSERT_TRUE(guard);
    **guard += 1;
  }
  // A holder that finishes normally leaves the value usable, also from another thread.
  std::thread([&] { **counter.lock() += 1; }).join();
  EXPECT_EQ(**counter.lock(), 3);
  EXPECT_FALSE(counter.is_poisoned());

  // A holder that throws poisons it; the failure itself goes on to its own handler.
  EXPECT_THROW(
      {
        auto guard = counter.lock();
        **guard = -1;
        throw std::runtime_error("task failed");
      },
      std::runtime_error);
  EXPECT_TRUE(counter.is_poisoned());
  auto refused = counter.lock();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "poisoned lock: another task failed inside");
  // The refused lock was released again: the next caller is refused too instead of waiting.
  std::thread([&] { EXPECT_FALSE(counter.lock()); }).join();
}

// Cleanup that runs while an unrelated failure unwinds, and takes and releases the lock inside.
struct CleanupThatLocks {
  qd::Poisonable<int>& value;
  ~CleanupThatLocks() {
    auto guard = value.lock();
    if (guard) **guard = 7;
  }
};

TEST(Poisonable, ALockTakenAndReleasedDuringUnwindingDoesNotPoison) {
  qd::Poisonable<int> value;
  EXPECT_THROW(
      {
        CleanupThatLocks cleanup{value};
        throw std::runtime_error("unrelated");
      },
      std::runtime_error);
  EXPECT_FALSE(value.is_poisoned());
  EXPECT_EQ(**value.lock(), 7);
}

}  // namespace

TEST(Poisonable, TryLockNeverWaitsAndRefusesABusyOrPoisonedValue) {
  qd::Poisonable<int> value(1);
  {
    auto held = value.lock();
    ASSERT_TRUE(held);
    std::thread([&] { EXPECT_FALSE(value.try_lock()); }).join();
  }
  {
    auto guard = value.try_lock();
    ASSERT_TRUE(guard);
    **guard = 2;
  }
  EXPECT_EQ(**value.lock(), 2);

  EXPECT_THROW(
      {
        auto guard = value.try_lock();
        throw std::runtime_error("failed while holding");
      },
      std::runtime_error);
  EXPECT_FALSE(value.try_lock());
  // The refusal released the lock again: a waiting lock is refused instead of hanging.
  EXPECT_FALSE(value.lock());
}
