#pragma once
// What a window receives when it asks for an address of the application's own pages.

#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "manifest/asset_table.h"

namespace qd::manifest {

struct AssetResponse {
  std::string_view path;           // the asset answered (a fallback may stand for the request)
  std::string body;                // decompressed, unless `brotli` holds the stored bytes
  std::span<const std::uint8_t> brotli;  // the stored Brotli stream, to send as it is
  std::string content_type;
  std::optional<std::string> csp;  // pages only
};

// How the asker takes the bytes of an asset that is not a page. A page is always decompressed:
// its nonces are fresh for every answer.
enum class AssetCoding { kPlain, kBrotli };

// Answers the asset for a request path (query excluded, percent escapes still encoded); a page
// (a path ending in ".html") gets its nonces and its policy. An error means not found.
Expected<AssetResponse> respond_to_asset_request(const AssetTable& assets,
                                                 std::string_view csp,
                                                 std::string_view request_path,
                                                 AssetCoding coding = AssetCoding::kPlain);

}  // namespace qd::manifest
