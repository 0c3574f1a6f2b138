#include "hotkeys/hotkey_registration.h"

#include <utility>

#include "lib/config/config_store.h"
#include "platform/user32.h"

namespace qd::hotkeys {

HotkeyTable configured_hotkeys(const records::ShortcutConfig& shortcuts) {
  const std::pair<HotkeyId, std::string_view> texts[] = {
      {kQuickPasteHotkey, shortcuts.quick_paste},
      {kClipboardLibraryHotkey, shortcuts.clipboard_library},
      {kCommandPaletteHotkey, shortcuts.command_palette},
      {kSettingsHotkey, shortcuts.settings},
      {kToggleDockHotkey, shortcuts.toggle_dock},
      {kAltSpaceHotkey, kAltSpaceShortcut},
  };
  HotkeyTable table;
  for (const auto& [id, text] : texts) {
    if (auto entry = parse_shortcut(id, text)) table.push_back(*entry);
  }
  return table;
}

std::uint32_t modifier_word(const HotkeyEntry& entry) {
  std::uint32_t word = platform::MOD_NOREPEAT;
  if (entry.alt) word |= platform::MOD_ALT;
  if (entry.ctrl) word |= platform::MOD_CONTROL;
  if (entry.shift) word |= platform::MOD_SHIFT;
  if (entry.win) word |= platform::MOD_WIN;
  return word;
}

void register_hotkeys() {
  // Most of these identifiers are not registered; their failures mean nothing.
  for (HotkeyId id = 1; id <= kLastReleasedHotkey; ++id) (void)platform::UnregisterHotKey(0, id);

  const records::AppConfig config = lib::load_config();
  HotkeyTable table = configured_hotkeys(config.shortcuts.value_or(lib::default_shortcut_config()));
  // A combination that another program holds, or a duplicate of an earlier entry, is refused;
  // the hook still recognises it from the table.
  for (const HotkeyEntry& entry : table) {
    (void)platform::RegisterHotKey(0, entry.id, modifier_word(entry), entry.vk);
  }

  // A poisoned table keeps what it had; the registrations above stand.
  if (auto published = HOTKEY_TABLE.lock()) (*published)->swap(table);
  // The previous entries are released here, after the lock.
}

}  // namespace qd::hotkeys
