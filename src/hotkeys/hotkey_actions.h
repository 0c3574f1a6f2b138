#pragma once
// What a recognised global shortcut does: bring the dock forward for the quick-paste overlay or
// the command palette, open the clipboard-library or settings window, or show and hide the dock,
// after noting the application the user was in so that a later paste goes back there.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "hotkeys/shortcut_text.h"
#include "shell/app_handle.h"

namespace qd::hotkeys {

// A shortcut less than this long after the last accepted one does nothing at all. This absorbs
// the double report of one press (WM_HOTKEY and the hook's WM_HOOK_HOTKEY).
inline constexpr std::chrono::milliseconds kHotkeyDebounce{320};

// When the last shortcut was accepted, in milliseconds of the monotonic clock; 0 before the
// first. Only handle_hotkey, on the shortcut thread, reads and writes it. A monotonic clock, so
// that setting the wall clock back cannot silence the shortcuts.
inline std::atomic<std::uint64_t> LAST_HOTKEY_TIME_MS{0};

// Milliseconds of the monotonic clock.
std::uint64_t monotonic_time_ms();

// Whether a shortcut at `now_ms` acts: the first always does, a later one once kHotkeyDebounce
// has passed since the last accepted one. An accepted time is stored in LAST_HOTKEY_TIME_MS.
bool accept_hotkey_at(std::uint64_t now_ms);

// Acts on shortcut `id`, unless it comes within kHotkeyDebounce of the last accepted one:
// records the foreground window of another program, then
//   1 hides the clipboard-library window, surfaces the dock, emits global-hotkey "quick-paste";
//   2 surfaces the clipboard-library window and emits clipboard-library-opened (or has it built
//     again when it is missing, without the event);
//   3 and 6 surface the dock and emit global-hotkey "command-palette";
//   4 as 2 for the settings window and settings-opened;
//   5 hides the dock when visible, else shows and focuses it; emits global-hotkey "toggle-dock".
// Any other id does nothing more. Surfacing shows, unminimizes, focuses and forces the window
// to the foreground. The global-hotkey events go out also without a dock window. Every failure
// is ignored.
void handle_hotkey(const shell::AppHandle& app, HotkeyId id);

}  // namespace qd::hotkeys
