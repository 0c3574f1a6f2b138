#pragma once
// A web view of the dock is a window of the dock, not a browser (Windows only): none of the
// browser's own extras (context menu, developer tools, status bar, accelerator keys, zoom, swipe
// navigation, autofill and password saving, its error page, which would paint an opaque page
// over a transparent window), no permission a page asks for, no download.

#include "shell/fronts/webview2/webview2_sdk.h"

namespace qd::shell::webview2 {

void lock_down(ICoreWebView2* view);

}  // namespace qd::shell::webview2
