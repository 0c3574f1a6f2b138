#pragma once
// The tray icon model: an icon with a tooltip and a menu of plain items. A tray presenter shows
// the icons on the desktop and reports the user's choice of an item as a menu event.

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
using SessionEndHandler = std::function<void(const AppHandle&)>;

struct TrayIcon {
  std::string id;
  std::optional<manifest::RgbaImage> icon;  // none: an icon without an image
  std::string tooltip;
  std::vector<MenuItem> menu;
  bool show_menu_on_left_click = true;
  MenuEventHandler on_menu_event;
  // The system ends the user's session (log-off, shutdown, restart): run on the main thread, it
  // must end the application within the few seconds the system waits.
  SessionEndHandler on_session_end;
};

// Shows the application's tray icons on the desktop, whichever front shows the windows. Without
// one (the simulated desktop) the icons exist only as the model above.
class TrayPresenter {
 public:
  virtual ~TrayPresenter() = default;
  // A tray icon was added (on the adding thread): the presenter shows it for the life of the
  // process and reports its menu choices through AppHandle::activate_tray_menu_item. A failure
  // to show it is the presenter's to log; the icon stays in the model. The end of the user's
  // session, where the desktop tells it, goes to AppHandle::end_session.
  virtual void show(const AppHandle& app, const TrayIcon& tray) = 0;
  // The application ends: every icon leaves the desktop.
  virtual void remove_all() = 0;
};

}  // namespace qd::shell
