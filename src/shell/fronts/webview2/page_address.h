#pragma once
// The application's private origin inside the web views. Nothing listens on it: every request
// for it is answered by the front from the embedded asset table, pages with the same security
// policy and fresh nonces as the browser front's. ".localhost" names never leave the machine.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "manifest/app_manifest.h"
#include "manifest/window_definition.h"

namespace qd::shell::webview2 {

inline constexpr std::string_view kAppOrigin = "https://quorin.localhost";

// The address a window's web view opens: its page on the origin, with "#window=<label>" so that
// the page knows its label (for display only: the front never takes a label from a page).
std::string page_address(const manifest::WindowDefinition& definition);

// The path of an address on the origin ("/index.html"; query and fragment removed, percent
// escapes kept), or none for an address anywhere else.
std::optional<std::string> app_path_of(std::string_view address);

struct WebResource {
  int status = 200;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The answer to a web view's request for an address on the origin: the asset, a page under its
// policy, or 404.
WebResource answer_web_resource(const manifest::AppManifest& manifest, std::string_view address);

// The answer while the front closes: 503, so that no request of the origin is left unanswered
// (the runtime would send it to the network).
WebResource unavailable_web_resource();

// Whether a page's new window (a link or window.open) opens in the default browser: http and
// https addresses outside the application. Nothing else opens anywhere.
bool opens_in_default_browser(std::string_view address);

// The headers as the web view takes them: "Name: value" lines joined by CR LF.
std::string header_block(const WebResource& resource);

}  // namespace qd::shell::webview2
