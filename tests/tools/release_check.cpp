// release_check: a published release read as the dock reads it.
//
//   release_check LATEST_JSON INSTALLER BASE_URL PUBLIC_KEY
//
// The manifest goes through the dock's own update check, as a dock older than any release would
// make it (form, application, version, the installer it chooses, its address and signature), and
// the installer through the dock's own download check (size and SHA-256). Exit 0 when the dock
// would install it; otherwise the dock's refusal on standard error and exit 1.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "updater/asset_verification.h"
#include "updater/update_check.h"

namespace {

int fail(const std::string& text) {
  std::fprintf(stderr, "release_check: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: release_check LATEST_JSON INSTALLER BASE_URL PUBLIC_KEY\n", stderr);
    return 2;
  }
  const std::filesystem::path manifest_file = argv[1];
  const std::filesystem::path installer = argv[2];
  const qd::updater::UpdateTrust trust{argv[3], argv[4]};

  std::ifstream in(manifest_file, std::ios::binary);
  if (!in) return fail("cannot read " + manifest_file.string());
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  const auto check = qd::updater::check_manifest_text(trust, text, "0.0.0");
  if (!check) return fail("the dock refuses the manifest: " + check.error());
  if (!check->asset) return fail("the dock finds no installer it would take in the manifest");

  // The download check deletes a file that fails it: it reads a copy.
  const auto copy = std::filesystem::temp_directory_path() / ("release_check-" + check->asset->name);
  std::error_code error;
  std::filesystem::copy_file(installer, copy, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (error) return fail("cannot copy " + installer.string() + ": " + error.message());
  const auto verified = qd::updater::verify_downloaded_file(copy, check->asset.value());
  std::filesystem::remove(copy, error);
  if (!verified) return fail("the dock refuses the installer: " + verified.error());

  std::printf("the dock takes version %s: %s, %llu bytes\n", check->latest_version.c_str(),
              check->asset->name.c_str(), static_cast<unsigned long long>(check->asset->size));
  return 0;
}
