#include "hotkeys/key_hold.h"

#include "platform/constants.h"

namespace qd::hotkeys {
namespace {

using platform::KbdLlHookStruct;
using platform::KeyboardInput;

KeyboardInput as_input(const KbdLlHookStruct& event, std::uint64_t mark) {
  KeyboardInput input;
  input.wVk = static_cast<std::uint16_t>(event.vkCode);
  input.wScan = static_cast<std::uint16_t>(event.scanCode);
  input.dwFlags = ((event.flags & platform::LLKHF_UP) ? platform::KEYEVENTF_KEYUP : 0) |
                  ((event.flags & platform::LLKHF_EXTENDED) ? platform::KEYEVENTF_EXTENDEDKEY : 0);
  input.dwExtraInfo = mark;
  return input;
}

}  // namespace

std::uint64_t KeyHold::begin_paste(std::uint32_t now, std::bitset<256> modifiers_down) {
  stage_ = Stage::pasting;
  last_move_ = now;
  child_alive_ = true;
  passing_ = modifiers_down;
  return ++paste_;
}

void KeyHold::paste_child_ended(std::uint64_t paste, std::uint32_t now) {
  if (paste != paste_ || stage_ != Stage::pasting || !child_alive_) return;
  child_alive_ = false;
  last_move_ = now;
}

bool KeyHold::end_paste(std::uint64_t paste, std::uint32_t now) {
  if (paste != paste_ || stage_ != Stage::pasting) return false;
  stage_ = Stage::releasing;
  child_alive_ = false;
  last_move_ = now;
  return true;
}

bool KeyHold::hold(const KbdLlHookStruct& event) {
  if (stage_ == Stage::idle) return false;
  const std::size_t vk = event.vkCode & 0xFF;
  if (passing_[vk]) {
    if (event.flags & platform::LLKHF_UP) passing_[vk] = false;
    return false;
  }
  if (event.flags & platform::LLKHF_UP) {
    if (!pressed_while_held_[vk]) return false;
    pressed_while_held_[vk] = false;
  } else {
    pressed_while_held_[vk] = true;
  }
  held_.push_back(as_input(event, kReleasedKeyMark));
  return true;
}

std::optional<KeyboardInput> KeyHold::next_to_release() {
  if (stage_ != Stage::releasing) return std::nullopt;
  if (held_.empty()) {
    stage_ = Stage::idle;
    pressed_while_held_.reset();
    passing_.reset();
    return std::nullopt;
  }
  const KeyboardInput next = held_.front();
  held_.pop_front();
  return next;
}

bool KeyHold::returned(std::uint32_t now) {
  if (stage_ != Stage::releasing) return false;
  last_move_ = now;
  if (!held_.empty()) return true;
  stage_ = Stage::idle;
  pressed_while_held_.reset();
  passing_.reset();
  return false;
}

bool KeyHold::stalled(std::uint32_t now) const {
  return stage_ != Stage::idle && !child_alive_ && now - last_move_ >= kStallMs;
}

std::vector<KeyboardInput> KeyHold::give_up(const KbdLlHookStruct& event) {
  std::vector<KeyboardInput> keys(held_.begin(), held_.end());
  keys.push_back(as_input(event, 0));
  for (KeyboardInput& key : keys) key.dwExtraInfo = 0;
  held_.clear();
  pressed_while_held_.reset();
  passing_.reset();
  stage_ = Stage::idle;
  child_alive_ = false;
  ++paste_;  // the running paste's end no longer counts
  return keys;
}

}  // namespace qd::hotkeys
