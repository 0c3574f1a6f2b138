#pragma once
// The front's own small view of a web view, so that its logic runs the same with WebView2 on
// Windows and with a fake in the tests. Every call and every event of a web view happens on the
// host's one thread (the thread that owns the native windows).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "shell/desktop_binding.h"
#include "shell/fronts/webview2/page_address.h"

namespace qd::shell::webview2 {

struct WebViewEvents {
  // The page posted a message; `source` is the address of the document that posted it. The
  // message's text is handed over, not copied: a call can carry a hundred megabytes.
  std::function<void(std::string_view source, std::string json)> message;
  // The page asks for an address of the application's origin.
  std::function<WebResource(std::string_view address)> resource;
  // A navigation is about to start in the view; false cancels it. It may still fail or be
  // replaced, so the document in the view stays the current one until `document_loading`.
  std::function<bool(std::string_view address)> navigation_starting;
  // A new document replaces the one in the view (ContentLoading).
  std::function<void()> document_loading;
};

class WebView {
 public:
  virtual ~WebView() = default;  // closes the view
  // Sends a JSON message to the page (PostWebMessageAsJson); dropped while no page is loaded.
  virtual void post_json(const std::string& json) = 0;
};

class WebViewHost {
 public:
  virtual ~WebViewHost() = default;
  // Runs work on the host's thread, without waiting for it / waiting for it.
  virtual void post(std::function<void()> work) = 0;
  virtual void run(std::function<void()> work) = 0;
  // On the host's thread: a web view filling the native window that opens `address` as soon as
  // it is ready. Its events arrive on the same thread.
  virtual Expected<std::unique_ptr<WebView>> create(NativeWindow window, const std::string& address,
                                                    WebViewEvents events) = 0;
  // Once every web view has closed: the host lets go of what it holds of the runtime (the
  // process may end without destroying it) and makes no more web views.
  virtual void shut_down() {}
};

}  // namespace qd::shell::webview2
