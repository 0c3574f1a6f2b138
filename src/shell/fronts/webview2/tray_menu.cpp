#include "shell/fronts/webview2/tray_menu.h"

#include "platform/text_encoding.h"

namespace qd::shell::webview2 {

std::string menu_item_text(std::string_view text) {
  // A Windows menu reads `&` as the mark of the next letter's mnemonic: written twice, it shows.
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return escaped;
}

std::vector<TrayMenuEntry> tray_menu_entries(const TrayIcon& tray, std::size_t icon_index) {
  std::vector<TrayMenuEntry> entries;
  const auto base = static_cast<std::uint32_t>(kTrayCommandsPerIcon * (icon_index + 1));
  for (std::size_t i = 0; i < tray.menu.size() && i + 1 < kTrayCommandsPerIcon; ++i) {
    entries.push_back({base + static_cast<std::uint32_t>(i + 1), menu_item_text(tray.menu[i].text),
                       tray.menu[i].enabled});
  }
  return entries;
}

std::optional<std::string> tray_item_for_command(const std::vector<TrayIcon>& trays,
                                                 std::uint32_t command) {
  const std::uint32_t icon = command / kTrayCommandsPerIcon;
  const std::uint32_t position = command % kTrayCommandsPerIcon;
  if (icon == 0 || icon > trays.size() || position == 0) return std::nullopt;
  const std::vector<MenuItem>& menu = trays[icon - 1].menu;
  if (position > menu.size() || !menu[position - 1].enabled) return std::nullopt;
  return menu[position - 1].id;
}

std::u16string tray_tooltip(const std::string& tooltip) {
  constexpr std::size_t kMaxUnits = 127;  // szTip holds 128 with the terminating zero
  std::u16string text = platform::utf16_from_utf8(tooltip);
  if (text.size() <= kMaxUnits) return text;
  std::size_t cut = kMaxUnits;
  // Never keep the first half of a surrogate pair.
  if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  text.resize(cut);
  return text;
}

}  // namespace qd::shell::webview2
