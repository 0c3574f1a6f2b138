#include "hotkeys/snippet_paste.h"

#include <atomic>
#include <bitset>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "clipboard/clipboard_bridge.h"
#include "hotkeys/key_hold.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace qd::hotkeys {
namespace {

using platform::KbdLlHookStruct;

// Only the shortcut thread touches the hold; other threads read whether one is pending.
KeyHold& hold_of_thread() {
  static KeyHold& hold = *new KeyHold;
  return hold;
}
std::atomic<bool> pending{false};
// The number of the last paste whose child process is gone (ended by itself, or at its deadline,
// or never started): set by the paste's thread, read by the hook.
std::atomic<std::uint64_t> child_gone{0};

void publish() { pending = hold_of_thread().stage() != KeyHold::Stage::idle; }

// Sends the next held key back; a key the system refuses is skipped (it cannot be typed).
void release_next_key() {
  KeyHold& hold = hold_of_thread();
  while (const auto key = hold.next_to_release()) {
    if (platform::SendInput(1, &*key) == 1) break;
  }
  publish();
}

void report_paste_end(std::uint64_t paste, std::uint32_t thread) {
  child_gone = paste;
  (void)platform::PostThreadMessageW(thread, WM_SNIPPET_PASTED, paste, 0);
}

void paste_then_report(std::uint32_t backspaces, const std::string& text, std::uint64_t paste,
                       std::uint32_t thread) {
  // Whatever happens to the paste, the held keys must go back; the paste returns only once its
  // child is gone, ended at its time limit if it did not end by itself.
  try {
    clipboard::paste_with_backspaces(backspaces, text);
  } catch (const std::exception&) {
  }
  report_paste_end(paste, thread);
}

// The modifiers down as a paste starts, as the system sees them.
std::bitset<256> modifiers_down() {
  std::bitset<256> down;
  for (const std::uint32_t vk :
       {platform::VK_LSHIFT, platform::VK_RSHIFT, platform::VK_LCONTROL, platform::VK_RCONTROL,
        platform::VK_LMENU, platform::VK_RMENU, platform::VK_LWIN, platform::VK_RWIN}) {
    if (static_cast<std::uint16_t>(platform::GetAsyncKeyState(static_cast<int>(vk))) & 0x8000) {
      down.set(vk);
    }
  }
  return down;
}

}  // namespace

void start_snippet_paste(std::uint32_t backspaces, std::string text, std::uint32_t now) {
  const std::uint64_t paste = hold_of_thread().begin_paste(now, modifiers_down());
  publish();
  const std::uint32_t thread = platform::GetCurrentThreadId();
  try {
    std::thread([backspaces, text = std::move(text), paste, thread] {
      paste_then_report(backspaces, text, paste, thread);
    }).detach();
  } catch (const std::system_error&) {
    // No thread, no paste: the trigger stays as typed and the keys go on.
    report_paste_end(paste, thread);
  }
}

bool is_released_key(const KbdLlHookStruct& event) {
  return (event.flags & platform::LLKHF_INJECTED) != 0 &&
         event.dwExtraInfo == KeyHold::kReleasedKeyMark;
}

bool hold_typed_key(const KbdLlHookStruct& event) {
  KeyHold& hold = hold_of_thread();
  hold.paste_child_ended(child_gone.load(), event.time);
  if (hold.stalled(event.time)) {
    const std::vector<platform::KeyboardInput> keys = hold.give_up(event);
    publish();
    (void)platform::SendInput(static_cast<std::uint32_t>(keys.size()), keys.data());
    return true;
  }
  return hold.hold(event);
}

void released_key_returned(const KbdLlHookStruct& event) {
  if (hold_of_thread().returned(event.time)) {
    (void)platform::PostThreadMessageW(platform::GetCurrentThreadId(), WM_RELEASE_HELD_KEY, 0, 0);
  }
  publish();
}

bool serve_snippet_message(const platform::Msg& msg) {
  switch (msg.message) {
    case WM_SNIPPET_PASTED:
      if (hold_of_thread().end_paste(msg.wParam, msg.time)) release_next_key();
      return true;
    case WM_RELEASE_HELD_KEY:
      release_next_key();
      return true;
    default:
      return false;
  }
}

void reset_key_hold() {
  hold_of_thread() = KeyHold();
  publish();
}

bool snippet_paste_pending() { return pending; }

}  // namespace qd::hotkeys
