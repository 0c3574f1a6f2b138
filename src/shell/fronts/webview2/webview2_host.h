#pragma once
// The web views of the Windows program: one WebView2 environment, and a controller in each host
// window, on the window thread (Windows only).
//
// Each controller fills its window's client area and follows its size, place, visibility (none
// while minimised) and focus. Every web view starts transparent (WEBVIEW2_DEFAULT_BACKGROUND_COLOR,
// set before the environment, so nothing flashes white; the programs the dock starts do not
// inherit it); a transparent window's stays so, and the desktop shows where its page paints
// nothing, a framed window's takes the window colour. Every request for the application's origin
// is answered (503 once the view closes). A page opens no window of the browser's own: an http(s)
// link or window.open goes to the default browser (after the event), anything else nowhere. The
// browser's extras are off and its permissions and downloads refused (browser_lockdown.h).
//
// While a window has no live page it lets clicks through (page_presence.h). A renderer that exits
// or hangs is reloaded, then its web view made anew, then given up on within a window of time
// (page_recovery.h); when the browser process ends, a new environment is made and every open
// view gets a new controller on its page. A controller that cannot be made, or a page that fails
// to load, is asked for once more. A window whose web view cannot be brought back is hidden, the
// log says why, and its web view is asked for again when it is next shown.

#include <memory>
#include <string>
#include <vector>

#include "shell/fronts/webview2/ui_thread.h"
#include "shell/fronts/webview2/web_view.h"
#include "shell/fronts/webview2/webview2_loader.h"

namespace qd::shell::webview2 {

class WebView2Host : public WebViewHost, public std::enable_shared_from_this<WebView2Host> {
 public:
  // `user_data_folder`: where the runtime keeps the web views' profile.
  WebView2Host(std::shared_ptr<UiThread> ui, WebView2Loader loader, std::string user_data_folder);
  ~WebView2Host() override;

  // Makes the environment, waiting for the runtime's answer (the window thread's messages run
  // meanwhile): an error when the runtime cannot make one, so that the dock shows its windows
  // through the browser front instead.
  Status start();

  void post(std::function<void()> work) override;
  void run(std::function<void()> work) override;
  Expected<std::unique_ptr<WebView>> create(NativeWindow window, const std::string& address,
                                            WebViewEvents events) override;
  void shut_down() override;

  struct Environment;  // the window thread's own
  struct ViewState;

 private:
  std::shared_ptr<UiThread> ui_;
  std::shared_ptr<Environment> environment_;
};

}  // namespace qd::shell::webview2
