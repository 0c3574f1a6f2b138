#pragma once
// The WebView2 SDK header as this front compiles it with mingw-w64 (Windows only).
//
// WebView2.h comes from the Microsoft.Web.WebView2 NuGet package that the bootstrap restores
// (nothing of it is kept in this repository); the build puts its folder on the include path as a
// system folder. What it needs beyond mingw-w64's headers, kept here in one place:
//   - "EventToken.h": mingw-w64 names it eventtoken.h; sdk_shim/EventToken.h forwards to it.
//   - The interface ids: mingw-w64's __uuidof knows only the interfaces it declares itself, so
//     this front names ids by their IID_ constants, which WebView2.h defines (selectany).
//   - The loader's two entry points are not linked (there is no import library for mingw-w64):
//     they are taken from WebView2Loader.dll at run time, typed by the aliases below.

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <eventtoken.h>
#include "WebView2.h"
// clang-format on

namespace qd::shell::webview2 {

using CreateEnvironmentFunction = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
using BrowserVersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_folder, LPWSTR* version);

}  // namespace qd::shell::webview2
