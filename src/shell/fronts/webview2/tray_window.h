#pragma once
// The tray icons in the Windows notification area, whichever front shows the windows (Windows
// only). One hidden top-level window of its own thread receives the icons' mouse messages and
// the menu's commands; Explorer's "TaskbarCreated" broadcast (Explorer restarted) adds every icon
// again.
//
// The window's class is "QuorinDockTray" (one such window per process), so that another program
// can find it with FindWindowW(L"QuorinDockTray", nullptr). A WM_COMMAND sent or posted to it
// with an item's command id in the low word of wParam runs that item exactly as choosing it in
// the menu does. The ids are those of tray_menu.h; for the dock's menu:
//
//   1001 show, 1002 quick-paste, 1003 clipboard-library, 1004 settings, 1005 quit.
//
// A right click on an icon opens its menu at the cursor; so does a left click when the icon
// asks for it (show_menu_on_left_click).
//
// The end of the session: WM_QUERYENDSESSION is always agreed to (the dock never holds a log-off
// or shutdown up). WM_ENDSESSION that confirms it hands the end on, then keeps serving this
// thread's messages until the process has ended or the system's few seconds are nearly spent,
// since the system may end the process as soon as the message returns.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"
#include "shell/fronts/webview2/ui_thread.h"
#include "shell/tray.h"

namespace qd::shell::webview2 {

inline constexpr wchar_t kTrayWindowClass[] = L"QuorinDockTray";
// The notification area's message about icon n + 1 (wParam) and the mouse (low word of lParam).
inline constexpr unsigned kTrayIconMessage = 0x8000 + 1;  // WM_APP + 1

class TrayWindow {
 public:
  // Runs the chosen item (on the tray's thread: it must only hand the choice on).
  using ItemChosen = std::function<void(const std::string& item_id)>;

  // Hands the end of the session on (on the tray's thread: it must only hand it on).
  using SessionEnds = std::function<void()>;

  explicit TrayWindow(ItemChosen on_item, SessionEnds on_session_end = nullptr);
  ~TrayWindow();  // every icon leaves the notification area
  TrayWindow(const TrayWindow&) = delete;
  TrayWindow& operator=(const TrayWindow&) = delete;

  // Adds the icon to the notification area; the icon is kept (and added again after an Explorer
  // restart) even when the notification area refuses it now.
  Status add(const TrayIcon& tray);
  // Removes every icon.
  void remove_all();
  // The window that receives the commands (an HWND), null before the first add.
  void* window() const;

  struct State;  // the tray thread's own

 private:
  std::shared_ptr<UiThread> thread_;
  std::shared_ptr<State> state_;
};

// The tray presenter of the Windows program: a TrayWindow whose choices go to the shell's tray
// handler. Failures are logged; the dock runs on without its icon.
class WindowsTrayPresenter : public TrayPresenter {
 public:
  void show(const AppHandle& app, const TrayIcon& tray) override;
  void remove_all() override;

 private:
  std::unique_ptr<TrayWindow> window_;
  std::atomic<bool> session_ending_ = false;
};

}  // namespace qd::shell::webview2
