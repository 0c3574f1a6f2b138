#pragma once
// What a window receives when it asks for an address of the application's own pages.

#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "manifest/asset_table.h"

namespace qd::manifest {

struct AssetResponse {
  std::string body;                // decompressed
  std::string content_type;
  std::optional<std::string> csp;  // pages only
};

// Answers the asset for a request path (query excluded, percent escapes still encoded); a page
// (a path ending in ".html") gets its nonces and its policy. An error means not found.
Expected<AssetResponse> respond_to_asset_request(const AssetTable& assets,
                                                 std::string_view csp,
                                                 std::string_view request_path);

}  // namespace qd::manifest
