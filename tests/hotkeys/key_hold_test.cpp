// The hold on the user's keys while a snippet's paste runs, step by step with explicit times.

#include "hotkeys/key_hold.h"

#include <gtest/gtest.h>

#include <bitset>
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

// The hold lasts as long as the paste's child, past the stall time included: whether the child
// ends by itself after 1 s or 6 s or is ended at its deadline after 20 s, no key goes back before
// and every held key goes back in order after. A modifier down as the paste started (Ctrl) is
// never held: its repeats and its release pass, so the paste's Backspaces do not meet it and it is
// not left down behind the hold; pressed again during the paste, it is held like any key.
TEST(KeyHold, HoldsAsLongAsThePastesChildAndNeverHoldsAModifierDownBeforeIt) {
  constexpr auto ctrl = platform::VK_LCONTROL;
  const struct {
    std::uint32_t time;
    KbdLlHookStruct event;
    bool held;
  } typed[] = {
      {300, key(ctrl, false, 300), false},  // the repeat of a Ctrl down before the paste
      {500, key('A', false, 500), true},
      {600, key('A', true, 600), true},
      {900, key(ctrl, true, 900), false},
      {5500, key('B', false, 5500), true},  // past the stall time, the child still alive
      {12000, key(ctrl, false, 12000), true},
      {12100, key('C', false, 12100), true},
      {12200, key(ctrl, true, 12200), true},
      {19900, key('D', false, 19900), true},
  };
  for (const std::uint32_t child_ends : {1000u, 6000u, 20000u}) {
    SCOPED_TRACE(child_ends);
    KeyHold hold;
    std::bitset<256> modifiers_down;
    modifiers_down.set(ctrl);
    const auto paste = hold.begin_paste(0, modifiers_down);
    std::vector<Sent> expected;
    for (const auto& [time, event, held] : typed) {
      if (time >= child_ends) break;
      SCOPED_TRACE(time);
      EXPECT_FALSE(hold.stalled(time));
      EXPECT_EQ(hold.hold(event), held);
      if (held) {
        expected.push_back({event.vkCode, (event.flags & platform::LLKHF_UP) != 0, false,
                            KeyHold::kReleasedKeyMark});
      }
    }
    EXPECT_FALSE(hold.next_to_release());

    hold.paste_child_ended(paste, child_ends);
    ASSERT_TRUE(hold.end_paste(paste, child_ends));
    std::vector<Sent> released;
    while (const auto next = hold.next_to_release()) {
      released.push_back(sent(*next));
      hold.returned(child_ends + 10);
    }
    EXPECT_EQ(released, expected);
    EXPECT_EQ(hold.stage(), Stage::idle);
  }
}

// Once the paste's child is gone but its end is never reported, or a key sent back never returns,
// the first key typed kStallMs later gives the hold up, with everything in order.
TEST(KeyHold, AStalledHoldIsGivenUpByTheNextKeyWithEverythingInOrder) {
  KeyHold hold;
  const auto paste = hold.begin_paste(1000);
  EXPECT_TRUE(hold.hold(key('A', false, 1100)));
  EXPECT_FALSE(hold.stalled(1000 + KeyHold::kStallMs));  // the child is alive
  hold.paste_child_ended(paste, 7000);
  EXPECT_FALSE(hold.stalled(7000 + KeyHold::kStallMs - 1));
  EXPECT_TRUE(hold.stalled(7000 + KeyHold::kStallMs));

  const auto keys = hold.give_up(key('B', false, 7000 + KeyHold::kStallMs));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(sent(keys[0]), (Sent{'A', false, false, 0}));  // unmarked: not followed again
  EXPECT_EQ(sent(keys[1]), (Sent{'B', false, false, 0}));
  EXPECT_EQ(hold.stage(), Stage::idle);
  EXPECT_FALSE(hold.end_paste(paste, 13000));  // the paste given up on is forgotten
  EXPECT_FALSE(hold.hold(key('C')));

  // A key sent back that never returns.
  const auto next = hold.begin_paste(20000);
  EXPECT_TRUE(hold.hold(key('D', false, 20100)));
  EXPECT_TRUE(hold.hold(key('E', false, 20200)));
  ASSERT_TRUE(hold.end_paste(next, 21000));
  EXPECT_EQ(hold.next_to_release()->wVk, 'D');
  EXPECT_FALSE(hold.stalled(21000 + KeyHold::kStallMs - 1));
  ASSERT_TRUE(hold.stalled(21000 + KeyHold::kStallMs));
  const auto rest = hold.give_up(key('F', false, 21000 + KeyHold::kStallMs));
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].wVk, 'E');
  EXPECT_EQ(rest[1].wVk, 'F');

  // The clock of the input wraps around after 49.7 days.
  const auto late = hold.begin_paste(0xFFFFFF00u);
  hold.paste_child_ended(late, 0xFFFFFF00u);
  EXPECT_FALSE(hold.stalled(0x100u));
  ASSERT_TRUE(hold.end_paste(late, 0x100u));
}

}  // namespace
}  // namespace qd::hotkeys
