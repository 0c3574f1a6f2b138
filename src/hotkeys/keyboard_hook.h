#pragma once
// The low-level keyboard hook of the shortcut thread. It sees every key press on the desktop
// and observes it; every event goes on through CallNextHookEx unchanged, except the user's keys
// typed while a snippet's paste is pending, which it holds back and sends back afterwards in
// order (snippet_paste.h, key_hold.h).
//
// For each key pressed by the user (keys that software sends, the dock's own pastes included,
// are ignored; a held key sent back counts as the user's) it
// - recognises a shortcut of HOTKEY_TABLE with exactly the modifiers held and posts
//   WM_HOOK_HOTKEY to the shortcut thread, so a shortcut that Windows refused still works;
// - otherwise follows the typing of a snippet trigger in TRIGGER_BUFFER: ";" starts one,
//   letters (collected in lower case), digits, "_" and "-" extend it, Backspace shortens it,
//   anything else (a key held with Ctrl or Alt included) abandons it; Space or Enter completes
//   it, and when the trigger names a snippet and the window in front belongs to another
//   program, the trigger and the completing key are erased and the snippet's text is pasted.
//
// Locking: HOTKEY_TABLE and TRIGGER_BUFFER are only tried, never waited for, and never held
// together; a busy or poisoned one skips its part of the work for that key. While
// TRIGGER_BUFFER is held the snippet table's lock is taken (inside lookup_snippet); nothing
// takes them in the other order. A key press that completes no trigger allocates nothing.

#include "base/poisonable.h"
#include "hotkeys/trigger_buffer.h"
#include "platform/types.h"

namespace qd::hotkeys {

// Created empty with the process, held in memory only, never destroyed.
inline Poisonable<TriggerBuffer>& TRIGGER_BUFFER = *new Poisonable<TriggerBuffer>;

// The WH_KEYBOARD_LL procedure: answers 1 for a key it holds back, and otherwise
// CallNextHookEx(0, hook_code, key_message, key_event).
platform::LResult keyboard_hook_proc(int hook_code, platform::WParam key_message,
                                     platform::LParam key_event);

}  // namespace qd::hotkeys
