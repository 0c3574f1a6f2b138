#include "test_update_key.h"

#include <sodium.h>

#include <stdexcept>

#include "base/product_settings.h"

namespace qd::updater::testing {

TestUpdateKey::TestUpdateKey() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  public_key_text_.resize(sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(public_key_text_.data(), public_key_text_.size(), public_key_.data(),
                    public_key_.size(), sodium_base64_VARIANT_ORIGINAL);
  public_key_text_.resize(public_key_text_.size() - 1);  // the closing NUL
  trust_ = {UPDATE_PAGE_URL, public_key_text_};
}

std::string TestUpdateKey::sha256_hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

std::string TestUpdateKey::sign(std::string_view message) const {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secret_key_.data());
  std::string text(sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL),
                   '\0');
  sodium_bin2base64(text.data(), text.size(), signature.data(), signature.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

std::string TestUpdateKey::message_for(std::string_view version, std::string_view name,
                                       std::string_view sha256, std::uint64_t size) {
  return "dastel-update v1\nquorin-dock\n" + std::string(version) + "\n" + std::string(name) +
         "\n" + std::string(sha256) + "\n" + std::to_string(size) + "\n";
}

}  // namespace qd::updater::testing
