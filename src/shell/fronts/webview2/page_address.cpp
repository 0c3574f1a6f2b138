#include "shell/fronts/webview2/page_address.h"

#include "manifest/page_request.h"

namespace qd::shell::webview2 {

std::string page_address(const manifest::WindowDefinition& definition) {
  const std::string_view page = definition.url;
  std::string address(kAppOrigin);
  if (!page.starts_with('/')) address += '/';
  address += page;
  address += "#window=";
  address += definition.label;
  return address;
}

std::optional<std::string> app_path_of(std::string_view address) {
  if (!address.starts_with(kAppOrigin)) return std::nullopt;
  std::string_view rest = address.substr(kAppOrigin.size());
  // "https://quorin.localhost.example/" or ":8080/" is another origin.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  return rest.empty() ? std::string("/") : std::string(rest);
}

WebResource answer_web_resource(const manifest::AppManifest& manifest, std::string_view address) {
  WebResource resource;
  const auto path = app_path_of(address);
  auto asset = path ? manifest::respond_to_asset_request(manifest.assets, manifest.security.csp, *path)
                    : Expected<manifest::AssetResponse>(unexpected(std::string("another origin")));
  if (!asset) {
    resource.status = 404;
    resource.reason = "Not Found";
    resource.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    resource.body = "not found";
    return resource;
  }
  resource.reason = "OK";
  std::string type = asset->content_type;
  if (type.starts_with("text/")) type += "; charset=utf-8";
  resource.headers.emplace_back("Content-Type", std::move(type));
  if (asset->csp) {
    resource.headers.emplace_back("Content-Security-Policy", std::move(*asset->csp));
    resource.headers.emplace_back("Cache-Control", "no-store");
  }
  resource.headers.emplace_back("X-Content-Type-Options", "nosniff");
  resource.body = std::move(asset->body);
  return resource;
}

WebResource unavailable_web_resource() {
  return {503, "Service Unavailable", {{"Content-Type", "text/plain; charset=utf-8"}}, "closing"};
}

bool opens_in_default_browser(std::string_view address) {
  if (app_path_of(address)) return false;
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//") return false;
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return (scheme == "http" || scheme == "https") && address.size() > colon + 3;
}

std::string header_block(const WebResource& resource) {
  std::string block;
  for (const auto& [name, value] : resource.headers) {
    if (!block.empty()) block += "\r\n";
    block += name;
    block += ": ";
    block += value;
  }
  return block;
}

}  // namespace qd::shell::webview2
