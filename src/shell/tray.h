#pragma once
// The tray icon model: an icon with a tooltip and a menu of plain items. The front that shows
// the tray reports the user's choice of an item as a menu event.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "manifest/rgba_image.h"

namespace qd::shell {

class AppHandle;

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

struct MenuEvent {
  std::string id;  // the chosen item's id
};

using MenuEventHandler = std::function<void(const AppHandle&, const MenuEvent&)>;

struct TrayIcon {
  std::string id;
  std::optional<manifest::RgbaImage> icon;  // none: an icon without an image
  std::string tooltip;
  std::vector<MenuItem> menu;
  bool show_menu_on_left_click = true;
  MenuEventHandler on_menu_event;
};

}  // namespace qd::shell
