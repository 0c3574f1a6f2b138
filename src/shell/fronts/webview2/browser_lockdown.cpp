#include "shell/fronts/webview2/browser_lockdown.h"

#include <spdlog/spdlog.h>

#include <string_view>

#include "shell/fronts/webview2/com_handler.h"

namespace qd::shell::webview2 {
namespace {

void turned_off(HRESULT result, std::string_view what) {
  if (FAILED(result))
    spdlog::error("WebView2: turning off {} failed: {:#x}", what, static_cast<unsigned>(result));
}

template <class Newer>
Com<Newer> as(ICoreWebView2Settings* settings, const IID& iid) {
  Com<Newer> newer;
  if (FAILED(settings->QueryInterface(iid, reinterpret_cast<void**>(newer.put())))) newer.reset();
  return newer;
}

void turn_off_browser_extras(ICoreWebView2* view) {
  Com<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(settings.put())) || !settings) {
    spdlog::error("WebView2: the settings of a web view cannot be read");
    return;
  }
  turned_off(settings->put_AreDevToolsEnabled(FALSE), "the developer tools");
  turned_off(settings->put_AreDefaultContextMenusEnabled(FALSE), "the context menu");
  turned_off(settings->put_IsStatusBarEnabled(FALSE), "the status bar");
  turned_off(settings->put_IsZoomControlEnabled(FALSE), "zoom");
  turned_off(settings->put_IsBuiltInErrorPageEnabled(FALSE), "the error page");
  if (auto keys = as<ICoreWebView2Settings3>(settings.get(), IID_ICoreWebView2Settings3)) {
    turned_off(keys->put_AreBrowserAcceleratorKeysEnabled(FALSE), "the browser's keys");
  }
  if (auto forms = as<ICoreWebView2Settings4>(settings.get(), IID_ICoreWebView2Settings4)) {
    turned_off(forms->put_IsPasswordAutosaveEnabled(FALSE), "password saving");
    turned_off(forms->put_IsGeneralAutofillEnabled(FALSE), "autofill");
  }
  if (auto pinch = as<ICoreWebView2Settings5>(settings.get(), IID_ICoreWebView2Settings5)) {
    turned_off(pinch->put_IsPinchZoomEnabled(FALSE), "pinch zoom");
  }
  if (auto swipe = as<ICoreWebView2Settings6>(settings.get(), IID_ICoreWebView2Settings6)) {
    turned_off(swipe->put_IsSwipeNavigationEnabled(FALSE), "swipe navigation");
  }
}

// Camera, microphone, location, notifications, the clipboard and the rest: the dock's pages need
// none of them, so no prompt ever shows.
void deny_permissions(ICoreWebView2* view) {
  auto* handler = make_handler<ICoreWebView2PermissionRequestedEventHandler>(
      IID_ICoreWebView2PermissionRequestedEventHandler,
      [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) -> HRESULT {
        turned_off(args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY), "a permission");
        return S_OK;
      });
  EventRegistrationToken token{};
  turned_off(view->add_PermissionRequested(handler, &token), "permission requests");
  handler->Release();
}

void cancel_downloads(ICoreWebView2* view) {
  Com<ICoreWebView2_4> downloads;
  if (FAILED(view->QueryInterface(IID_ICoreWebView2_4, reinterpret_cast<void**>(downloads.put()))))
    return;
  auto* handler = make_handler<ICoreWebView2DownloadStartingEventHandler>(
      IID_ICoreWebView2DownloadStartingEventHandler,
      [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) -> HRESULT {
        turned_off(args->put_Cancel(TRUE), "a download");
        return S_OK;
      });
  EventRegistrationToken token{};
  turned_off(downloads->add_DownloadStarting(handler, &token), "downloads");
  handler->Release();
}

}  // namespace

void lock_down(ICoreWebView2* view) {
  turn_off_browser_extras(view);
  deny_permissions(view);
  cancel_downloads(view);
}

}  // namespace qd::shell::webview2
