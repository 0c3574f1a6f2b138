#include <spdlog/spdlog.h>

#include "shell/app_handle.h"
#include "shell/fronts/webview2/tray_window.h"

namespace qd::shell::webview2 {

void WindowsTrayPresenter::show(const AppHandle& app, const TrayIcon& tray) {
  if (!window_) {
    window_ = std::make_unique<TrayWindow>(
        [app](const std::string& item) {
          if (!app.activate_tray_menu_item(item)) {
            spdlog::warn("the tray item `{}` does nothing", item);
          }
        },
        [this, app] {
          session_ending_ = true;
          if (!app.end_session()) spdlog::warn("the end of the session reached no handler");
        });
  }
  if (Status added = window_->add(tray); !added) {
    spdlog::warn("the tray icon `{}` is not in the notification area: {}", tray.id, added.error());
  }
}

void WindowsTrayPresenter::remove_all() {
  if (session_ending_ && window_) {
    // The tray's thread is inside WM_ENDSESSION until the process ends: it takes the icons away,
    // but cannot be joined. The process ends right after this teardown.
    window_->remove_all();
    (void)window_.release();
    return;
  }
  window_.reset();
}

}  // namespace qd::shell::webview2
