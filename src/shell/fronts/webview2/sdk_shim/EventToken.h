// WebView2.h includes "EventToken.h" by its Windows SDK name; mingw-w64 spells the same header
// in lower case, and Linux file names are case-sensitive. See webview2_sdk.h.
#pragma once
#include <eventtoken.h>
