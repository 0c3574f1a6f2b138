#pragma once
// The web views of the Windows program: one WebView2 environment, and a controller in each host
// window, on the window thread (Windows only).
//
// Each controller fills its window's client area and follows its size, place, visibility and
// focus; its default background is fully transparent, so where the page paints nothing the
// window below shows (the desktop, for the transparent dock window). Every request for the
// application's origin is answered by the front; a page may not open new windows, the browser's
// own context menu, developer tools, status bar and zoom are off.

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

  void post(std::function<void()> work) override;
  void run(std::function<void()> work) override;
  Expected<std::unique_ptr<WebView>> create(NativeWindow window, const std::string& address,
                                            WebViewEvents events) override;

  struct Environment;  // the window thread's own
  struct ViewState;

 private:
  std::shared_ptr<UiThread> ui_;
  std::shared_ptr<Environment> environment_;
};

}  // namespace qd::shell::webview2
