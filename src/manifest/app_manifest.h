#pragma once
// The application's built-in description: identity, windows, page policy, permissions and the
// embedded interface. It is fixed when the program is built; only the default window icon is read
// at start, from the icons the executable carries.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "manifest/asset_table.h"
#include "manifest/permissions.h"
#include "manifest/rgba_image.h"
#include "manifest/window_definition.h"

namespace qd::manifest {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;     // empty: none
  std::string build_metadata;  // empty: none
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct SecurityConfig {
  std::string csp;
  // The per-page extension of the policy (hashes and nonces) applies to every directive.
  bool extend_every_directive = true;
};

// Settings that only a development build reads (pages from a development server).
struct BuildConfig {
  std::string dev_url;
  std::string frontend_dist;
};

struct BundleConfig {
  std::vector<std::string> icon;  // application icon files, in packaging order
};

struct AppManifest {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowDefinition> windows;
  SecurityConfig security;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, std::string> plugins;  // plugin name -> its settings; none here
  PackageInfo package_info;
  std::optional<RgbaImage> default_window_icon;
  AssetTable assets;
  PermissionCatalogue permission_catalogue;
  AllowedCommandTable allowed_commands;
  AllowedCommandTable denied_commands;
};

// Builds the whole description from constants and the given asset table. Its only contact with
// the system is the loading of the default window icon.
AppManifest build_app_manifest(AssetTable assets);

// Body of the building thread started at start-up with an 8 MiB stack.
AppManifest run_manifest_thread(AssetTable assets);

// Stack size of the building thread.
inline constexpr std::size_t kManifestThreadStackBytes = 8 * 1024 * 1024;

}  // namespace qd::manifest
