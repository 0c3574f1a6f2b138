#pragma once
// The replacement of a completed trigger by its snippet, with the user's typing held back while
// it runs (key_hold.h). Everything here runs on the shortcut thread except the paste itself: the
// hook starts it on a thread of its own, which waits for the paste script to end and then posts
// WM_SNIPPET_PASTED; the loop then sends the first held key back, and the hook asks for each
// next one (WM_RELEASE_HELD_KEY) once the one before has come back through it. Keys are never
// sent from inside the hook, so each goes into the input behind the event being handled.

#include <cstdint>
#include <string>

#include "platform/constants.h"
#include "platform/types.h"

namespace qd::hotkeys {

// Thread messages of the shortcut thread: a snippet's paste has ended (wParam: its number);
// the next held key may go back (wParam 0).
inline constexpr std::uint32_t WM_SNIPPET_PASTED = platform::WM_USER + 201;    // 0x4C9
inline constexpr std::uint32_t WM_RELEASE_HELD_KEY = platform::WM_USER + 202;  // 0x4CA

// Starts erasing `backspaces` characters and pasting `text` in the application in front, and
// holds the user's keys from now (`now`: the completing key's time) until that has ended.
// Called by the hook.
void start_snippet_paste(std::uint32_t backspaces, std::string text, std::uint32_t now);

// For the hook, for every key event that is not software's: whether it is a held key sent back
// (then it is the user's typing again); whether to swallow it because a paste is pending (it is
// held, or the hold has stalled and is given up); and, for a key sent back, that it has passed.
bool is_released_key(const platform::KbdLlHookStruct& event);
bool hold_typed_key(const platform::KbdLlHookStruct& event);
void released_key_returned(const platform::KbdLlHookStruct& event);

// For the thread's loop: serves WM_SNIPPET_PASTED and WM_RELEASE_HELD_KEY; false for any other
// message.
bool serve_snippet_message(const platform::Msg& msg);

// A shortcut thread starts with nothing held.
void reset_key_hold();

// Whether a paste runs or held keys are still going back; readable from any thread.
bool snippet_paste_pending();

}  // namespace qd::hotkeys
