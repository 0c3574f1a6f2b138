#pragma once
// A test update server on the simulated desktop: the test key (test_update_key.h) and canned web
// answers for the manifest and the installers it signs. Create it after the simulated desktop has
// been reset.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/update_records.h"
#include "test_update_key.h"

namespace qd::updater::testing {

// One installer on the test server, signed with the test key.
struct Offer {
  records::RemoteAsset asset;
  std::string bytes;
};

class TestUpdateServer : public TestUpdateKey {
 public:
  // An installer named `name` for `version`, served at the update folder followed by the name.
  Offer offer(std::string name, std::string_view version = "0.5.0",
              std::string bytes = "MZ\x90 installer bytes \x01\x02") const;
  void serve(const Offer& offer) const;
  // The manifest text for `version` with these assets, served at the manifest address.
  void serve_manifest(std::string_view version, const std::vector<Offer>& offers,
                      std::string extra_members = "") const;
  static std::string asset_json(const records::RemoteAsset& asset);
  void serve_manifest_text(std::string text) const;

  static records::VerifiedAsset verified(const Offer& offer, std::string_view version = "0.5.0");
};

}  // namespace qd::updater::testing
