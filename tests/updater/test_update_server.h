#pragma once
// A test update server on the simulated desktop: a key pair made for the test (never the
// product's) and canned web answers for the manifest and the installers it signs. Create it after
// the simulated desktop has been reset; it cannot be copied, since its trust refers to its key.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/update_records.h"
#include "updater/update_trust.h"

namespace qd::updater::testing {

// One installer on the test server, signed with the test key.
struct Offer {
  records::RemoteAsset asset;
  std::string bytes;
};

class TestUpdateServer {
 public:
  TestUpdateServer();
  TestUpdateServer(const TestUpdateServer&) = delete;
  TestUpdateServer& operator=(const TestUpdateServer&) = delete;

  // The product's update folder with the test key.
  const UpdateTrust& trust() const { return trust_; }

  std::string sha256_hex(std::string_view bytes) const;
  std::string sign(std::string_view message) const;
  // The signed update message, written out here independently of the updater.
  static std::string message_for(std::string_view version, std::string_view name,
                                 std::string_view sha256, std::uint64_t size);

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

 private:
  std::array<unsigned char, 32> public_key_{};
  std::array<unsigned char, 64> secret_key_{};
  std::string public_key_text_;
  UpdateTrust trust_;
};

}  // namespace qd::updater::testing
