#include "manifest/app_manifest.h"

#include "base/product_settings.h"
#include "manifest/default_icon.h"
#include "manifest/security_policy.h"
#include "platform/constants.h"
#include "platform/user32.h"

namespace qd::manifest {

AppManifest build_app_manifest(AssetTable assets) {
  AppManifest manifest;
  manifest.product_name = "quorin-dock";
  manifest.version = std::string(APP_VERSION);
  manifest.identifier = "com.quorin.dock";
  manifest.windows = application_windows();
  manifest.security.csp = std::string(kContentSecurityPolicy);
  manifest.build.dev_url = "http://localhost:1420/";
  manifest.build.frontend_dist = "../dist";
  manifest.bundle.icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                          "icons/icon.icns", "icons/icon.ico"};
  manifest.package_info.name = "quorin-dock";
  manifest.package_info.version = {APP_VERSION_MAJOR, APP_VERSION_MINOR, APP_VERSION_PATCH, "", ""};
  manifest.package_info.authors = "Quorin";
  manifest.package_info.description =
      "Quorin Dock - Dock moderno de alta performance para Windows e macOS";
  manifest.package_info.package_name = "quorin-dock";
  manifest.default_window_icon =
      load_default_window_icon(platform::GetSystemMetrics(platform::SM_CXICON),
                               platform::GetSystemMetrics(platform::SM_CYICON));
  manifest.assets = std::move(assets);
  manifest.permission_catalogue = shell_permission_catalogue();
  ResolvedPermissions resolved =
      resolve_capability(manifest.permission_catalogue, application_capability());
  manifest.allowed_commands = std::move(resolved.allowed);
  manifest.denied_commands = std::move(resolved.denied);
  return manifest;
}

AppManifest run_manifest_thread(AssetTable assets) { return build_app_manifest(std::move(assets)); }

}  // namespace qd::manifest
