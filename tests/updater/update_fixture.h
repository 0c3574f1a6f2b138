#pragma once
// A simulated desktop with a test update server: a key pair made for the test (never the
// product's), a private temporary folder, canned web answers for the manifest and the
// installers, and the updater's log records.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/control.h"
#include "records/update_records.h"
#include "updater/update_trust.h"

namespace qd::updater {
namespace sim = platform::sim;
}  // namespace qd::updater

namespace qd::updater::testing {

struct LogRecord {
  std::string target;
  spdlog::level::level_enum level;
  std::string message;
};

// One installer on the test server, signed with the test key.
struct Offer {
  records::RemoteAsset asset;
  std::string bytes;
};

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test server's folder and the test key.
  const UpdateTrust& trust() const { return trust_; }

  std::string sha256_hex(std::string_view bytes) const;
  std::string sign(std::string_view message) const;
  // The signed update message, written out here independently of the updater.
  static std::string message_for(std::string_view version, std::string_view name,
                                 std::string_view sha256, std::uint64_t size);

  // An installer named `name` for `version`, served at the update folder followed by the name.
  Offer offer(std::string name, std::string_view version = "0.5.0",
              std::string bytes = "MZ\x90 installer bytes \x01\x02");
  void serve(const Offer& offer) const;
  // The manifest text for `version` with these assets, served at the manifest address.
  void serve_manifest(std::string_view version, const std::vector<Offer>& offers,
                      std::string extra_members = "") const;
  static std::string asset_json(const records::RemoteAsset& asset);
  void serve_manifest_text(std::string text) const;

  static records::VerifiedAsset verified(const Offer& offer, std::string_view version = "0.5.0");

  std::filesystem::path temp_folder() const { return temp_folder_; }
  static std::optional<std::string> read_file(const std::filesystem::path& path);
  static void write_file(const std::filesystem::path& path, std::string_view bytes);
  // Every file in the temporary folder, by name.
  std::vector<std::string> temp_files() const;

  std::vector<LogRecord> log_records() const;
  std::vector<sim::LaunchRecord> installer_launches() const;  // every launch but PowerShell's

 private:
  std::array<unsigned char, 32> public_key_{};
  std::array<unsigned char, 64> secret_key_{};
  std::string public_key_text_;
  UpdateTrust trust_;
  std::filesystem::path temp_folder_;
  std::optional<std::string> saved_tmpdir_;
  std::shared_ptr<spdlog::logger> saved_logger_;
  std::shared_ptr<std::vector<LogRecord>> records_;
};

}  // namespace qd::updater::testing

namespace qd::updater {
using testing::Offer;
}  // namespace qd::updater
