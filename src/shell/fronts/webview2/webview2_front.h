#pragma once
// The native front: every window of the shell hosts one web view that fills it. The web view
// opens the window's page on the application's private origin, where the front answers every
// request from the embedded assets (no TCP port anywhere); the page's calls and events travel
// over the web view's message channel, one channel per web view, carrying that window's label.
//
// The native windows themselves belong to the desktop binding; this front only puts a web view
// in each. All web-view work happens on the host's thread.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/app_handle.h"
#include "shell/front.h"
#include "shell/fronts/webview2/page_channel.h"
#include "shell/fronts/webview2/web_view.h"

namespace qd::shell::webview2 {

class WebViewFront : public Front {
 public:
  explicit WebViewFront(std::shared_ptr<WebViewHost> host);
  ~WebViewFront() override;

  Status start(const AppHandle& app) override;
  void window_created(const Window& window) override;
  void window_shown(const Window& window) override;
  void window_destroyed(std::string_view label) override;
  void stop() override;

 private:
  // One window's web view; the slot outlives the view for answers still on their way.
  struct Slot {
    std::unique_ptr<WebView> view;  // host's thread only
  };
  struct Hosted {
    std::shared_ptr<Slot> slot;
    std::unique_ptr<PageChannel> channel;
  };

  void open(std::string label, NativeWindow native, std::string address);  // host's thread
  void close_all();                                                          // host's thread

  std::shared_ptr<WebViewHost> host_;
  std::optional<AppHandle> app_;
  std::map<std::string, Hosted, std::less<>> hosted_;  // host's thread only
};

}  // namespace qd::shell::webview2
