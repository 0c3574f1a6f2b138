/*
 * Answers a page request by chaining the key lookup, the decompression and, for pages, the page
 * policy. The response's path and Brotli span refer to the asset table's data, which must outlive
 * the response.
 */
#include "manifest/page_request.h"

#include <fmt/format.h>

#include "manifest/security_policy.h"

namespace qd::manifest {

Expected<AssetResponse> respond_to_asset_request(const AssetTable& assets,
                                                 std::string_view csp,
                                                 std::string_view request_path,
                                                 AssetCoding coding) {
  const std::string key = asset_key_for_path(request_path);
  const EmbeddedAsset* asset = resolve_asset(assets, key);
  if (asset == nullptr) return unexpected(fmt::format("asset not found: {}", key));
  // The test uses the asset found, not the request: a missing "/logo.png" that falls back to
  // "/index.html" is treated as a page, with the media type and policy of one.
  const bool is_page = asset->path.ends_with(".html");
  if (!is_page && coding == AssetCoding::kBrotli) {
    AssetResponse response;
    response.path = asset->path;
    response.brotli = asset->compressed;
    response.content_type = content_type_for_path(asset->path);
    return response;
  }
  auto body = decompress_brotli(asset->compressed);
  if (!body) return unexpected(fmt::format("asset {} is damaged: {}", asset->path, body.error()));

  AssetResponse response;
  response.path = asset->path;
  response.content_type = content_type_for_path(asset->path);
  if (is_page) {
    const auto page_hashes = assets.page_hashes.find(std::string(asset->path));
    // An empty list that outlives the call, so a page without inline hashes can use the same call
    // as the others.
    static const std::vector<CspHash> kNone;
    PolicedPage page =
        apply_page_policy(std::move(*body), csp, assets.script_hashes,
                          page_hashes == assets.page_hashes.end() ? kNone : page_hashes->second);
    response.body = std::move(page.body);
    response.csp = std::move(page.csp);
  } else {
    response.body = std::move(*body);
  }
  return response;
}

}  // namespace qd::manifest
