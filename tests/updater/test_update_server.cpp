#include "test_update_server.h"

#include <fmt/format.h>

#include "base/product_settings.h"
#include "platform/sim/control.h"

namespace qd::updater::testing {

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
  platform::sim::set_web_answer(manifest_url(trust()), {200, std::move(text)});
}

records::VerifiedAsset TestUpdateServer::verified(const Offer& offer, std::string_view version) {
  return {"quorin-dock",    std::string(version), offer.asset.name, offer.asset.platform,
          offer.asset.size, offer.asset.sha256,   offer.asset.url,  offer.asset.signature};
}

}  // namespace qd::updater::testing
