#include "hotkeys/keyboard_hook.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "clipboard/snippet_table.h"
#include "hotkeys/hotkey_registration.h"
#include "hotkeys/snippet_paste.h"
#include "lib/config/shortcut_thread.h"
#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace qd::hotkeys {
namespace {

using namespace platform;

struct HeldModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;
};

// Asks for the keys in order and stops at the first one that is down.
bool any_key_down(std::initializer_list<int> keys) {
  for (int vk : keys) {
    if (static_cast<std::uint16_t>(GetAsyncKeyState(vk)) & 0x8000) return true;
  }
  return false;
}

HeldModifiers held_modifiers() {
  HeldModifiers held;
  held.ctrl = any_key_down({VK_CONTROL, VK_LCONTROL, VK_RCONTROL});
  held.alt = any_key_down({VK_MENU, VK_LMENU, VK_RMENU});
  held.shift = any_key_down({VK_SHIFT, VK_LSHIFT, VK_RSHIFT});
  held.win = any_key_down({VK_LWIN, VK_RWIN});
  return held;
}

// The first entry of the table for exactly this combination; none when the table is busy.
std::optional<HotkeyId> matching_shortcut(std::uint32_t vk, const HeldModifiers& held) {
  auto table = HOTKEY_TABLE.try_lock();
  if (!table) return std::nullopt;
  for (const HotkeyEntry& entry : **table) {
    if (entry.vk == vk && entry.ctrl == held.ctrl && entry.alt == held.alt &&
        entry.shift == held.shift && entry.win == held.win) {
      return entry.id;
    }
  }
  return std::nullopt;
}

// The key's character without Shift under the keyboard layout of this thread; 0 for none. The
// bits above the low 15 (the dead-key mark) are dropped.
std::uint32_t unshifted_character(std::uint32_t vk) {
  return MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFF;
}

// The buffer holds the longest trigger the snippet table files, and one byte more ends it.
static_assert(TriggerBuffer::kOverflowBytes == 2 + clipboard::kLongestTriggerName);

char lower_ascii(std::uint32_t c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Space or Enter: a trigger with a name is looked up and, when it names a snippet and another
// program's window is in front, replaced there. The buffer is empty afterwards in every case.
void complete_trigger(TriggerBuffer& buffer, std::uint32_t now) {
  if (buffer.size() < 2) {
    buffer.clear();
    return;
  }
  const TriggerBuffer trigger = buffer;
  buffer.clear();
  std::optional<std::string> snippet = clipboard::lookup_snippet(trigger.text());
  // An empty snippet would paste nothing.
  if (!snippet || snippet->empty()) return;

  const Hwnd foreground = GetForegroundWindow();
  if (foreground == 0) return;
  std::uint32_t process_id = 0;
  GetWindowThreadProcessId(foreground, &process_id);
  // The dock's own text fields expand triggers in the page itself.
  if (process_id == 0 || process_id == GetCurrentProcessId()) return;
  // One Backspace more than the trigger's characters erases the Space or Enter, which the
  // application received.
  start_snippet_paste(static_cast<std::uint32_t>(trigger.size() + 1), std::move(*snippet), now);
}

// A key pressed with no Ctrl, Alt or Windows key held (Shift may be).
void follow_typing(TriggerBuffer& buffer, std::uint32_t vk, std::uint32_t now) {
  switch (vk) {
    case VK_BACK:
      buffer.remove_last();
      return;
    case VK_RETURN:
    case VK_SPACE:
      complete_trigger(buffer, now);
      return;
    case VK_SHIFT:
    case VK_CAPITAL:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return;
    default:
      break;
  }
  const std::uint32_t c = unshifted_character(vk);
  if (c == static_cast<std::uint32_t>(TriggerBuffer::kStart)) {
    buffer.start();
  } else if (buffer.empty()) {
    // Text outside a trigger is not collected.
  } else if (clipboard::is_trigger_character(c)) {
    buffer.append(lower_ascii(c));
  } else {
    buffer.clear();
  }
}

void observe_key_press(std::uint32_t vk, std::uint32_t now) {
  const HeldModifiers held = held_modifiers();
  if (const std::optional<HotkeyId> id = matching_shortcut(vk, held)) {
    if (const std::uint32_t thread = lib::HOTKEY_THREAD_ID.load(); thread != 0) {
      (void)PostThreadMessageW(thread, WM_HOOK_HOTKEY,
                               static_cast<WParam>(static_cast<std::uint32_t>(*id)), 0);
    }
    return;
  }
  if (held.ctrl || held.alt) {
    if (auto buffer = TRIGGER_BUFFER.try_lock()) (*buffer)->clear();
    return;
  }
  if (held.win) return;
  if (auto buffer = TRIGGER_BUFFER.try_lock()) follow_typing(**buffer, vk, now);
}

// A key event of the user: typed, or typed earlier, held back and now sent back. Answers whether
// the event is swallowed.
bool handle_user_key(WParam key_message, const KbdLlHookStruct& event) {
  const bool sent_back = is_released_key(event);
  if (!sent_back && hold_typed_key(event)) return true;
  if (key_message == WM_KEYDOWN || key_message == WM_SYSKEYDOWN) {
    observe_key_press(event.vkCode, event.time);
  }
  if (sent_back) released_key_returned(event);
  return false;
}

}  // namespace

LResult keyboard_hook_proc(int hook_code, WParam key_message, LParam key_event) {
  if (hook_code >= 0) {
    const auto* event = reinterpret_cast<const KbdLlHookStruct*>(key_event);
    if ((event->flags & LLKHF_INJECTED) == 0 || is_released_key(*event)) {
      // Nothing may escape into the system's call; a failure while the trigger buffer was held
      // leaves it poisoned, and typed snippets stop for the rest of the process.
      try {
        if (handle_user_key(key_message, *event)) return 1;
      } catch (...) {
      }
    }
  }
  return CallNextHookEx(0, hook_code, key_message, key_event);
}

}  // namespace qd::hotkeys
