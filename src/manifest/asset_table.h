#pragma once
// The web interface compiled into the executable: every file of the interface build stored as a
// Brotli stream, the hashes of its scripts for the page policy, and how a request path finds its
// asset.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace qd::manifest {

enum class HashKind { kScript, kStyle };

// A policy source such as 'sha256-<base64>' (quotes included).
struct CspHash {
  HashKind kind = HashKind::kScript;
  std::string source;
};

struct EmbeddedAsset {
  std::string_view path;                     // begins with "/"
  std::span<const std::uint8_t> compressed;  // Brotli stream
};

struct AssetTable {
  std::vector<EmbeddedAsset> assets;  // sorted by path
  std::vector<CspHash> script_hashes;
  std::map<std::string, std::vector<CspHash>> page_hashes;  // page path -> inline hashes

  const EmbeddedAsset* find(std::string_view path) const;
};

// The table generated from the interface build (one per executable).
AssetTable embedded_asset_table();

// Request path -> asset key: one trailing "/" dropped, percent escapes decoded, the empty path
// made "index.html", one leading "/" dropped, the components joined by "/" after a "/".
std::string asset_key_for_path(std::string_view request_path);

// The asset a key resolves to: the key, the key + ".html", the key + "/index.html", and finally
// "/index.html". Each fallback is logged at debug level; none found is logged as an error.
const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view key);

Expected<std::string> decompress_brotli(std::span<const std::uint8_t> compressed);

// The registered media type of a path's extension.
std::string_view content_type_for_path(std::string_view path);

}  // namespace qd::manifest
