#pragma once
// The tray's menus as Windows menus: the command id of each item, and the item a WM_COMMAND id
// names. Icon n (from 0, in the order the application added them) gets the ids
// 1000 * (n + 1) + position, its items numbered from 1 in menu order, so the dock's one icon has
//
//   1001 show, 1002 quick-paste, 1003 clipboard-library, 1004 settings, 1005 quit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/tray.h"

namespace qd::shell::webview2 {

inline constexpr std::uint32_t kTrayCommandsPerIcon = 1000;

struct TrayMenuEntry {
  std::uint32_t command = 0;
  std::string text;  // as the menu takes it: an item's own `&` doubled
  bool enabled = true;
};

// A tray item's text as a Windows menu shows it literally.
std::string menu_item_text(std::string_view text);

// The entries of icon `icon_index`'s menu, in menu order.
std::vector<TrayMenuEntry> tray_menu_entries(const TrayIcon& tray, std::size_t icon_index);

// The id of the item that a command id names among the icons, or none (an id of no item, or of
// a disabled one).
std::optional<std::string> tray_item_for_command(const std::vector<TrayIcon>& trays,
                                                 std::uint32_t command);

// The tooltip as the notification area takes it: at most 127 UTF-16 units, cut between whole
// characters.
std::u16string tray_tooltip(const std::string& tooltip);

}  // namespace qd::shell::webview2
