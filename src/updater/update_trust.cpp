#include "updater/update_trust.h"

#include <sodium.h>

#include <string>

#include "base/product_settings.h"
#include "platform/text_encoding.h"
#include "updater/sodium_support.h"

namespace qd::updater {
namespace {

constexpr bool is_update_folder_address(std::string_view url) {
  return url.starts_with("https://") && url.size() > 8 && url.ends_with("/quorin-dock/");
}
static_assert(is_update_folder_address(UPDATE_PAGE_URL),
              "QD_UPDATE_PAGE_URL must be an https address of a folder ending in /quorin-dock/");

}  // namespace

UpdateTrust product_update_trust() { return {UPDATE_PAGE_URL, UPDATE_PUBLIC_KEY}; }

std::string manifest_url(const UpdateTrust& trust) {
  return std::string(trust.page_url) + "latest.json";
}

std::optional<Ed25519PublicKey> decode_update_public_key(const UpdateTrust& trust) {
  const auto bytes = decode_strict_base64(platform::trim_unicode_whitespace(trust.public_key));
  if (!bytes || bytes->size() != crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  Ed25519PublicKey key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  // The bytes must decode as a curve point. libsodium's check is the strict one (canonical
  // encoding, in the prime-order group, not of small order): every key that a signer can make
  // passes it, and a key that fails it could not verify an update under strict Ed25519 anyway.
  if (crypto_core_ed25519_is_valid_point(key.data()) != 1) return std::nullopt;
  return key;
}

}  // namespace qd::updater
