#include "test_update_server.h"

#include <fmt/format.h>
#include <sodium.h>

#include <stdexcept>

#include "base/product_settings.h"
#include "platform/sim/control.h"

namespace qd::updater::testing {

TestUpdateServer::TestUpdateServer() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  public_key_text_.resize(sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(public_key_text_.data(), public_key_text_.size(), public_key_.data(),
                    public_key_.size(), sodium_base64_VARIANT_ORIGINAL);
  public_key_text_.resize(public_key_text_.size() - 1);  // the closing NUL
  trust_ = {UPDATE_PAGE_URL, public_key_text_};
}

std::string TestUpdateServer::sha256_hex(std::string_view bytes) const {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

std::string TestUpdateServer::sign(std::string_view message) const {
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

std::string TestUpdateServer::message_for(std::string_view version, std::string_view name,
                                          std::string_view sha256, std::uint64_t size) {
  return "dastel-update v1\nquorin-dock\n" + std::string(version) + "\n" + std::string(name) +
         "\n" + std::string(sha256) + "\n" + std::to_string(size) + "\n";
}

Offer TestUpdateServer::offer(std::string name, std::string_view version, std::string bytes) const {
  Offer made;
  made.bytes = std::move(bytes);
  made.asset.name = std::move(name);
  made.asset.platform = "windows-x64";
  made.asset.size = made.bytes.size();
  made.asset.sha256 = sha256_hex(made.bytes);
  made.asset.url = std::string(UPDATE_PAGE_URL) + made.asset.name;
  made.asset.signature =
      sign(message_for(version, made.asset.name, made.asset.sha256, made.asset.size));
  return made;
}

void TestUpdateServer::serve(const Offer& offer) const {
  platform::sim::set_web_answer(offer.asset.url, {200, offer.bytes});
}

std::string TestUpdateServer::asset_json(const records::RemoteAsset& asset) {
  return fmt::format(
      R"({{"name":"{}","platform":"{}","size":{},"sha256":"{}","url":"{}","signature":"{}"}})",
      asset.name, asset.platform, asset.size, asset.sha256, asset.url, asset.signature);
}

void TestUpdateServer::serve_manifest(std::string_view version, const std::vector<Offer>& offers,
                                      std::string extra_members) const {
  std::string assets;
  for (const auto& each : offers) {
    if (!assets.empty()) assets += ',';
    assets += asset_json(each.asset);
    serve(each);
  }
  serve_manifest_text(
      fmt::format(R"({{"schema":1,"app":"quorin-dock","version":"{}",{}"assets":[{}]}})", version,
                  extra_members, assets));
}

void TestUpdateServer::serve_manifest_text(std::string text) const {
  platform::sim::set_web_answer(manifest_url(trust_), {200, std::move(text)});
}

records::VerifiedAsset TestUpdateServer::verified(const Offer& offer, std::string_view version) {
  return {"quorin-dock",    std::string(version), offer.asset.name, offer.asset.platform,
          offer.asset.size, offer.asset.sha256,   offer.asset.url,  offer.asset.signature};
}

}  // namespace qd::updater::testing
