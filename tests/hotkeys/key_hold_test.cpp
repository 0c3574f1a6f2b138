// The hold on the user's keys while a snippet's paste runs, step by step with explicit times.

#include "hotkeys/key_hold.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/constants.h"

namespace qd::hotkeys {
namespace {

using platform::KbdLlHookStruct;
using Stage = KeyHold::Stage;

KbdLlHookStruct key(std::uint32_t vk, bool up = false, std::uint32_t time = 0,
                    bool extended = false) {
  KbdLlHookStruct event;
  event.vkCode = vk;
  event.scanCode = vk + 0x100;  // any scan code; it must come back unchanged
  event.flags = (up ? platform::LLKHF_UP : 0) | (extended ? platform::LLKHF_EXTENDED : 0);
  event.time = time;
  return event;
}

// vk, up, extended and the mark of each key sent back.
struct Sent {
  std::uint32_t vk;
  bool up;
  bool extended;
  std::uint64_t mark;
  friend bool operator==(const Sent&, const Sent&) = default;
};

Sent sent(const platform::KeyboardInput& input) {
  EXPECT_EQ(input.wScan, input.wVk + 0x100);
  return {input.wVk, (input.dwFlags & platform::KEYEVENTF_KEYUP) != 0,
          (input.dwFlags & platform::KEYEVENTF_EXTENDEDKEY) != 0, input.dwExtraInfo};
}

TEST(KeyHold, HoldsTheKeysTypedDuringAPasteAndSendsThemBackOneAtATimeInOrder) {
  constexpr auto mark = KeyHold::kReleasedKeyMark;
  KeyHold hold;
  EXPECT_FALSE(hold.hold(key('A')));  // idle: keys pass

  const auto paste = hold.begin_paste(100);
  EXPECT_FALSE(hold.hold(key(platform::VK_SPACE, true)));  // its press came before: it passes
  EXPECT_TRUE(hold.hold(key(platform::VK_LSHIFT)));
  EXPECT_TRUE(hold.hold(key('F')));
  EXPECT_TRUE(hold.hold(key('F', true)));
  EXPECT_TRUE(hold.hold(key(platform::VK_LSHIFT, true)));
  EXPECT_FALSE(hold.next_to_release());  // nothing goes back while the paste runs

  EXPECT_TRUE(hold.end_paste(paste, 200));
  EXPECT_EQ(sent(*hold.next_to_release()), (Sent{platform::VK_LSHIFT, false, false, mark}));
  // A key typed now waits behind the held ones, arrow keys keep their extended flag.
  EXPECT_TRUE(hold.hold(key(platform::VK_LEFT, false, 0, true)));
  EXPECT_TRUE(hold.returned(210));
  const std::vector<Sent> rest = {{'F', false, false, mark},
                                  {'F', true, false, mark},
                                  {platform::VK_LSHIFT, true, false, mark},
                                  {platform::VK_LEFT, false, true, mark}};
  for (const Sent& expected : rest) {
    EXPECT_EQ(sent(*hold.next_to_release()), expected);
    EXPECT_EQ(hold.returned(220), &expected != &rest.back());
  }
  EXPECT_EQ(hold.stage(), Stage::idle);
  // The arrow's release comes after the hold is over: it passes.
  EXPECT_FALSE(hold.hold(key(platform::VK_LEFT, true)));
}

TEST(KeyHold, AKeyThatComesBackAndStartsAnotherPasteKeepsTheRestWaiting) {
  KeyHold hold;
  const auto first = hold.begin_paste(0);
  EXPECT_TRUE(hold.hold(key(platform::VK_SPACE)));
  EXPECT_TRUE(hold.hold(key('X')));
  ASSERT_TRUE(hold.end_paste(first, 10));
  ASSERT_TRUE(hold.next_to_release());
  const auto second = hold.begin_paste(20);  // the Space sent back completed another trigger
  EXPECT_FALSE(hold.returned(20));
  EXPECT_FALSE(hold.next_to_release());
  EXPECT_FALSE(hold.end_paste(first, 30));  // an old paste's end changes nothing
  ASSERT_TRUE(hold.end_paste(second, 30));
  EXPECT_EQ(hold.next_to_release()->wVk, 'X');
  EXPECT_FALSE(hold.returned(40));
  EXPECT_EQ(hold.stage(), Stage::idle);
}

TEST(KeyHold, AStalledHoldIsGivenUpByTheNextKeyWithEverythingInOrder) {
  KeyHold hold;
  const auto paste = hold.begin_paste(1000);
  EXPECT_TRUE(hold.hold(key('A', false, 1100)));
  EXPECT_FALSE(hold.stalled(1000 + KeyHold::kStallMs - 1));
  EXPECT_TRUE(hold.stalled(1000 + KeyHold::kStallMs));

  const auto keys = hold.give_up(key('B', false, 1000 + KeyHold::kStallMs));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(sent(keys[0]), (Sent{'A', false, false, 0}));  // unmarked: not followed again
  EXPECT_EQ(sent(keys[1]), (Sent{'B', false, false, 0}));
  EXPECT_EQ(hold.stage(), Stage::idle);
  EXPECT_FALSE(hold.end_paste(paste, 9000));  // the paste that never ended is forgotten
  EXPECT_FALSE(hold.hold(key('C')));

  // The clock of the input wraps around after 49.7 days.
  const auto late = hold.begin_paste(0xFFFFFF00u);
  EXPECT_FALSE(hold.stalled(0x100u));
  ASSERT_TRUE(hold.end_paste(late, 0x100u));
}

}  // namespace
}  // namespace qd::hotkeys
