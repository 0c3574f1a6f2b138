#pragma once
// The global shortcuts as registered with the system, and the table that the keyboard hook
// recognises them from.
//
// Six shortcuts exist: five whose texts the configuration holds and the fixed "Alt+Space". They
// are registered without a window, so each belongs to the thread that registered it (the
// shortcut thread) and its WM_HOTKEY arrives in that thread's queue.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/poisonable.h"
#include "hotkeys/shortcut_text.h"
#include "platform/constants.h"
#include "records/config_records.h"

namespace qd::hotkeys {

inline constexpr HotkeyId kQuickPasteHotkey = 1;        // ShortcutConfig::quick_paste
inline constexpr HotkeyId kClipboardLibraryHotkey = 2;  // ShortcutConfig::clipboard_library
inline constexpr HotkeyId kCommandPaletteHotkey = 3;    // ShortcutConfig::command_palette
inline constexpr HotkeyId kSettingsHotkey = 4;          // ShortcutConfig::settings
inline constexpr HotkeyId kToggleDockHotkey = 5;        // ShortcutConfig::toggle_dock
inline constexpr HotkeyId kAltSpaceHotkey = 6;          // the command palette, fixed
inline constexpr std::string_view kAltSpaceShortcut = "Alt+Space";
// Every registration first releases identifiers 1 to this one.
inline constexpr HotkeyId kLastReleasedHotkey = 10;

// Thread message of the shortcut thread: the keyboard hook recognised the shortcut whose
// identifier is in wParam (lParam 0).
inline constexpr std::uint32_t WM_HOOK_HOTKEY = platform::WM_USER + 200;  // 0x4C8

// The entries of the last registration in identifier order, those that Windows refused
// included. Created empty on first use, replaced whole by register_hotkeys, and only read by
// the keyboard hook (which never waits for it). Never destroyed, so a hook call that comes
// while the process ends still finds it.
using HotkeyTable = std::vector<HotkeyEntry>;
inline Poisonable<HotkeyTable>& HOTKEY_TABLE = *new Poisonable<HotkeyTable>;

// The shortcuts of a configuration, ids 1 to 6 in order; a text that names no key is left out.
HotkeyTable configured_hotkeys(const records::ShortcutConfig& shortcuts);

// The RegisterHotKey modifier word of an entry; key repeat never fires a shortcut again.
std::uint32_t modifier_word(const HotkeyEntry& entry);

// Releases identifiers 1 to 10, registers the shortcuts of the stored configuration (the
// defaults when it has none) and publishes them in HOTKEY_TABLE. A refused registration is
// skipped silently; its entry still stands in the table, so the hook keeps the shortcut working.
// Runs only on the shortcut thread.
void register_hotkeys();

}  // namespace qd::hotkeys
