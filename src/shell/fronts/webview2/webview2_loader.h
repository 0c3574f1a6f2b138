#pragma once
// WebView2Loader.dll, shipped beside the executable, loaded at run time (Windows only): there is
// no import library for mingw-w64, and a missing loader or runtime must not stop the dock, which
// then shows its windows through the browser front.

#include <string>

#include "base/expected.h"
#include "shell/fronts/webview2/webview2_sdk.h"

namespace qd::shell::webview2 {

struct WebView2Loader {
  CreateEnvironmentFunction create_environment = nullptr;
  std::string runtime_version;  // of the installed WebView2 runtime
};

// The loader beside the executable, once it has found an installed runtime. The error says what
// is missing: the DLL, its entry points, or the runtime.
Expected<WebView2Loader> load_webview2();

}  // namespace qd::shell::webview2
