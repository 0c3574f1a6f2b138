#pragma once
// The key combination a shortcut text such as "Ctrl+Alt+V" names: a Windows virtual-key code and
// the modifiers held with it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qd::hotkeys {

// Names one global shortcut (see hotkey_registration.h for the identifiers in use).
using HotkeyId = std::int32_t;

struct HotkeyEntry {
  HotkeyId id = 0;
  std::uint32_t vk = 0;  // Windows virtual-key code
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;
  friend bool operator==(const HotkeyEntry&, const HotkeyEntry&) = default;
};

// The entry for `shortcut_text` under `id`, or none when the text names no key.
//
// The text is split at every "+"; each piece, trimmed and upper-cased (full Unicode case
// mapping, so "espaço" reads "ESPAÇO"), is compared whole with the known names: the modifiers
// Ctrl/Control, Alt/Option, Shift and Win/Cmd/Command/Meta/Super, and the keys F1 to F12, Tab,
// Esc/Escape, Space/Espaco/Espaço, Enter/Return, Backspace, Comma/",", Period/".", Slash/"/",
// Semicolon/";", one ASCII letter or one ASCII digit. Any other piece is ignored, an empty one
// too (so "+" itself is never the key), and of several keys the last one wins.
std::optional<HotkeyEntry> parse_shortcut(HotkeyId id, std::string_view shortcut_text);

}  // namespace qd::hotkeys
