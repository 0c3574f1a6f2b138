#pragma once
// The keys the user types while a snippet replaces its trigger. The replacement erases the
// trigger with Backspace and pastes the snippet, both sent into the application as keys; a key
// typed meanwhile would land between them, so that text is lost or erased in its place. So from
// the moment the paste starts every key the user presses is held back (the hook swallows it and
// keeps it here), and once the paste has ended the held keys go back into the input one at a
// time, in the order typed, each after the one before has come back through the hook. A key that
// comes back is the user's own typing again: it may complete another trigger, and the keys after
// it wait for that paste in turn. Keys typed while the held ones go back are held too, behind
// them, so nothing overtakes.
//
// The release of a key pressed before the paste started passes: it types nothing, and the paste's
// own keys need the modifiers' true state. So do the repeats and the release of a modifier that
// was down as the paste started: a held release would leave it down under the paste's keys (Ctrl
// turns Backspace into erasing a word) and behind the hold. A key whose press is held has its
// release held too.
//
// The hold lasts as long as the paste's child process is alive, however long that is: a key let
// through meanwhile would still meet the paste's Backspaces. The child ends by itself or is ended
// at its deadline. Only then, when nothing moves for kStallMs (the paste's end never reported, a
// key sent back that never returns), the next key the user types gives up the hold: everything
// held goes back at once, unwatched.
//
// Times are the input's tick counts in milliseconds (KbdLlHookStruct::time, Msg::time).

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace qd::hotkeys {

class KeyHold {
 public:
  enum class Stage {
    idle,       // keys pass
    pasting,    // a paste runs: the user's keys are held
    releasing,  // the held keys go back one at a time; new ones are held behind them
  };

  // dwExtraInfo of a key sent back, by which the hook knows it for the user's own.
  static constexpr std::uint64_t kReleasedKeyMark = 0x51444B48;  // "QDKH"
  static constexpr std::uint32_t kStallMs = 5000;

  Stage stage() const { return stage_; }

  // A paste starts: from now on the user's keys are held, except the repeats and the release of
  // the modifiers in `modifiers_down` (virtual-key codes down as it starts). Answers the paste's
  // number, which its end must carry.
  std::uint64_t begin_paste(std::uint32_t now, std::bitset<256> modifiers_down = {});
  // The child process of the paste of that number is gone, seen at `now`: from then on the hold
  // may stall. Ignored for any other paste.
  void paste_child_ended(std::uint64_t paste, std::uint32_t now);
  // The paste of that number has ended: the held keys may go back. False for any other paste
  // (one given up on), which changes nothing.
  bool end_paste(std::uint64_t paste, std::uint32_t now);

  // A key event that the user typed (not one sent back). True when it is held: the hook
  // swallows it. Never holds while idle.
  bool hold(const platform::KbdLlHookStruct& event);

  // The next held key to send back, marked with kReleasedKeyMark; none when all are back, and the
  // hold is then over. Only while releasing.
  std::optional<platform::KeyboardInput> next_to_release();
  // A key sent back has come through the hook (and was followed as typing). True when another
  // held key is waiting to go back; false when the hold is over, or when that key began a new
  // paste.
  bool returned(std::uint32_t now);

  // Whether nothing has moved for kStallMs by `now` while keys may be held; never while the
  // paste's child is alive.
  bool stalled(std::uint32_t now) const;
  // Gives up the hold: every held key and `event` last, in order and unmarked, to be sent back
  // at once; idle afterwards, and the running paste's end will be ignored.
  std::vector<platform::KeyboardInput> give_up(const platform::KbdLlHookStruct& event);

 private:
  Stage stage_ = Stage::idle;
  std::uint64_t paste_ = 0;
  std::uint32_t last_move_ = 0;
  bool child_alive_ = false;
  std::deque<platform::KeyboardInput> held_;
  std::bitset<256> pressed_while_held_;  // keys whose press is held, so their release is too
  std::bitset<256> passing_;             // modifiers down since before the paste
};

}  // namespace qd::hotkeys
