/*
 * Turns an installer and a secret key into a signed manifest. The cheap checks on version, address
 * and name run first, then the file is measured and hashed, and the record is signed over those
 * results. Before the manifest is put together, the finished record is run through the updater's
 * own address and signature checks, so a disagreement between signing and verifying shows up here
 * and not on users' machines. Nothing is written to disk; the caller gets the manifest and turns
 * it into text with manifest_text.
 */
#include "release_manifest.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sodium.h>

#include <chrono>
#include <fstream>

#include "records/record.h"
#include "updater/lowercase_match.h"
#include "updater/signed_update_record.h"
#include "updater/sodium_support.h"
#include "updater/update_address.h"
#include "updater/update_trust.h"
#include "updater/version.h"

namespace qd::release {
namespace {

std::string signature_text(const std::string& message, const SecretKey& key) {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  // The length pointer may be null because a detached Ed25519 signature is always 64 bytes, which
  // become 88 base64 characters.
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       key.data());
  std::string text(sodium_base64_ENCODED_LEN(signature.size(), sodium_base64_VARIANT_ORIGINAL),
                   '\0');
  sodium_bin2base64(text.data(), text.size(), signature.data(), signature.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the closing NUL
  return text;
}

Status check_input(const ReleaseInput& input, const std::string& name) {
  if (!updater::is_valid_version_text(input.version)) {
    return unexpected(fmt::format(
        "bad version '{}': a version is three decimal numbers joined by dots, like 1.2.3",
        input.version));
  }
  if (!input.base_url.starts_with("https://") || !input.base_url.ends_with("/")) {
    return unexpected(fmt::format(
        "bad base URL '{}': the update folder is an https:// address ending in '/'",
        input.base_url));
  }
  if (!updater::is_valid_installer_name(name)) {
    return unexpected(fmt::format(
        "the installer's name '{}' is not allowed: up to 200 ASCII letters, digits, '+', '-', "
        "'.' and '_', without '..'",
        name));
  }
  // The dock offers only these; any other installer would be published and never installed.
  if ((!updater::lowercase_ends_with(name, ".exe") && !updater::lowercase_ends_with(name, ".msi")) ||
      updater::lowercase_contains(name, "uninstall")) {
    return unexpected(fmt::format(
        "the dock never installs '{}': an installer's name ends in .exe or .msi and does not "
        "contain 'uninstall'",
        name));
  }
  return {};
}

}  // namespace

std::string utc_timestamp_now() {
  // Cutting to whole seconds keeps fractions out of the text, since %S would otherwise print the
  // clock's finer digits. system_clock counts in UTC, which makes the literal Z correct.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now);
}

Expected<records::LatestJson> make_release_manifest(const ReleaseInput& input,
                                                    const SecretKey& key) {
  // Only the last path part is checked, signed and published: "out/App-1.2.3.exe" becomes
  // "App-1.2.3.exe".
  const std::string name = input.installer.filename().string();
  if (auto checked = check_input(input, name); !checked) return unexpected(checked.error());

  std::error_code error;
  // With the error argument a missing or unreachable path gives false instead of an exception.
  if (!std::filesystem::is_regular_file(input.installer, error)) {
    return unexpected(fmt::format("the installer {} does not exist or is not a file",
                                  input.installer.string()));
  }
  std::ifstream file(input.installer, std::ios::binary);
  const auto size = std::filesystem::file_size(input.installer, error);
  // One test covers both a stream that did not open and a size that could not be read. The stream
  // has not been read yet, so the hash below starts at the first byte.
  if (!file || error) {
    return unexpected(fmt::format("cannot read the installer {}", input.installer.string()));
  }
  const auto sha256 = updater::sha256_hex(file);
  if (!sha256) {
    return unexpected(fmt::format("cannot read the installer {}: {}", input.installer.string(),
                                  sha256.error().message()));
  }

  records::RemoteAsset asset;
  asset.name = name;
  asset.platform = std::string(updater::kPlatformKey);
  asset.size = size;
  asset.sha256 = *sha256;
  asset.url = input.base_url + name;
  // The signature covers the app id, version, name, hash and size. Changing one of these
  // afterwards, or passing them differently here and in verify_asset_record, makes the check below
  // fail.
  asset.signature = signature_text(
      updater::signed_update_message(updater::kAppId, input.version, name, asset.sha256, size),
      key);

  // The dock's own address and record rules, with the public half of this key.
  const std::string public_key = public_key_text(key.public_key());
  if (auto url = updater::check_update_url({input.base_url, public_key}, asset.url); !url) {
    return unexpected(fmt::format("the dock would refuse the download address {}: {}", asset.url,
                                  url.error()));
  }
  // Verifies the values as stored in the asset, the ones that get published, against the public
  // half of the signing key.
  if (auto record = updater::verify_asset_record(key.public_key(), updater::kAppId, input.version,
                                                 asset.name, asset.sha256, asset.size,
                                                 asset.signature);
      !record) {
    return unexpected("the dock would refuse the signed record: " + record.error());
  }

  records::LatestJson manifest;
  manifest.schema = 1;
  manifest.app = std::string(updater::kAppId);
  manifest.version = input.version;
  manifest.published_at = input.published_at;
  manifest.notes = input.notes;
  // asset is moved from here and must not be used afterwards.
  manifest.assets.push_back(std::move(asset));
  return manifest;
}

std::string manifest_text(const records::LatestJson& manifest) {
  return records::to_json_pretty(manifest) + "\n";
}

}  // namespace qd::release
