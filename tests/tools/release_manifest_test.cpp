/*
 * Signs a release with the maker's functions and feeds it to the dock's updater on a simulated
 * desktop, so that both sides are tested against each other. The fixture makes a key pair and an
 * installer; sign builds the manifest, and publish serves it with the installer bytes as web
 * answers. The dock then checks, downloads and starts the installer, or refuses it with an exact
 * text. The last test stays on the maker's side and expects bad input to be refused before
 * anything is published.
 */
#include "release_manifest.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/product_settings.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "update_fixture.h"
#include "updater/download.h"
#include "updater/installer.h"
#include "updater/update_check.h"

namespace qd::release {
namespace {

namespace sim = platform::sim;
using updater::testing::UpdateTest;

constexpr std::string_view kInstallerName = "quorin-dock-0.5.0-setup.exe";
// The explicit length keeps the zero byte after \x90, where a plain C string would end. The 25
// bytes are the 24 written ones and the literal's closing zero.
const std::string kInstallerBytes = std::string("MZ\x90\0installer of 0.5.0\x01\x02", 25);

// A maker's release on the simulated desktop: a key pair and an installer in a folder of their
// own, and the update folder that the dock reads.
class Release : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // The folder must exist before the key and the installer are written into it.
    maker_ = temp_folder() / "maker";
    std::filesystem::create_directory(maker_);
    public_key_ = new_key("update.key");
    write_file(installer(), kInstallerBytes);
  }
  void TearDown() override {
    std::filesystem::remove_all(maker_);
    UpdateTest::TearDown();
  }

  std::filesystem::path installer() const { return maker_ / kInstallerName; }
  // Returns the public key text, or an empty string after a recorded failure.
  std::string new_key(const std::string& file) {
    auto made = create_key_pair(maker_ / file);
    EXPECT_TRUE(made) << made.error();
    return made ? *made : std::string();
  }
  // Uses the same base address as input(), so a release signed from unchanged input lies where the
  // dock looks for it.
  updater::UpdateTrust trust() const { return {UPDATE_PAGE_URL, public_key_}; }

  ReleaseInput input() const {
    return {installer(), "0.5.0", std::string(UPDATE_PAGE_URL), "Notas", "2024-05-01T12:00:00Z"};
  }
  // ASSERT macros need a function that returns void, so failures are recorded with EXPECT and an
  // empty manifest is returned. Callers that index its assets must check their number first.
  records::LatestJson sign(const ReleaseInput& release, const std::string& key_file = "update.key") {
    SecretKey key;
    EXPECT_TRUE(read_secret_key_file(maker_ / key_file, key));
    auto manifest = make_release_manifest(release, key);
    EXPECT_TRUE(manifest) << manifest.error();
    return manifest ? *manifest : records::LatestJson{};
  }
  // The manifest text at the manifest's address, and the installer bytes at every asset's.
  void publish(const records::LatestJson& manifest, const std::string& bytes = kInstallerBytes) {
    // Nothing is signed again here: a manifest changed after sign() goes out with its old
    // signature, which the refusal cases depend on.
    sim::set_web_answer(updater::manifest_url(trust()), {200, manifest_text(manifest)});
    for (const auto& asset : manifest.assets) sim::set_web_answer(asset.url, {200, bytes});
  }

  std::filesystem::path maker_;
  std::string public_key_;
};

TEST_F(Release, TheDockChecksDownloadsAndStartsTheSignedInstaller) {
  const auto manifest = sign(input());
  ASSERT_EQ(manifest.assets.size(), 1u);
  const auto& asset = manifest.assets[0];
  EXPECT_EQ(asset.name, kInstallerName);
  EXPECT_EQ(asset.platform, "windows-x64");
  EXPECT_EQ(asset.size, kInstallerBytes.size());
  EXPECT_EQ(asset.sha256, sha256_hex(kInstallerBytes));
  EXPECT_EQ(asset.url, std::string(UPDATE_PAGE_URL) + std::string(kInstallerName));
  publish(manifest);

  const auto check = updater::check_for_updates(trust());
  ASSERT_TRUE(check) << check.error();
  EXPECT_TRUE(check->has_update);
  EXPECT_EQ(check->latest_version, "0.5.0");
  EXPECT_EQ(check->release_notes, "Notas");
  EXPECT_EQ(check->download_url, asset.url);

  const auto pending = updater::register_pending_update(trust(), "");
  ASSERT_TRUE(pending) << pending.error();
  // The registered update is a path to the downloaded file, whose bytes must equal the published
  // ones.
  EXPECT_EQ(read_file(*pending), kInstallerBytes);
  EXPECT_TRUE(updater::apply_pending_update(trust()));
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, pending->string());
  EXPECT_EQ(launches[0].arguments, std::vector<std::string>{"/P"});
}

TEST_F(Release, TheDockRefusesAnyChangeToASignedFieldTheInstallerOrTheKey) {
  const std::string mismatch = "Assinatura da atualização não confere. Atualização recusada.";
  // Always changes the digit and leaves a valid hex digit, so the text keeps the form of a SHA-256
  // and only its value is wrong.
  const auto flip_hex = [](std::string& hex) { hex[10] = hex[10] == '0' ? '1' : '0'; };
  const struct {
    std::string_view what;
    std::function<void(records::LatestJson&, std::string& bytes)> change;
    std::string refusal;
  } cases[] = {
      {"version", [](auto& m, auto&) { m.version = "0.5.1"; }, mismatch},
      {"name",
       [](auto& m, auto&) {
         // Name and address change together so that they still agree, which leaves the signature
         // as the reason for refusal.
         m.assets[0].name = "quorin-dock-0.5.1-setup.exe";
         m.assets[0].url = std::string(UPDATE_PAGE_URL) + m.assets[0].name;
       },
       mismatch},
      {"sha256", [&](auto& m, auto&) { flip_hex(m.assets[0].sha256); }, mismatch},
      {"size", [](auto& m, auto&) { m.assets[0].size += 1; }, mismatch},
      {"signature",
       [](auto& m, auto&) { m.assets[0].signature[5] = m.assets[0].signature[5] == 'A' ? 'B' : 'A'; },
       mismatch},
      {"application", [](auto& m, auto&) { m.app = "quorin-dockx"; },
       "Arquivo de versão pertence a outro app; ignorado."},
      {"one byte of the installer", [](auto&, auto& bytes) { bytes[7] ^= 0x01; },
       "SHA-256 do arquivo baixado não confere com o assinado."},
  };
  // One signed manifest serves all cases; each changes its own copy, so changes never add up.
  const auto signed_manifest = sign(input());
  for (const auto& c : cases) {
    auto manifest = signed_manifest;
    std::string bytes = kInstallerBytes;
    // For the installer case the manifest stays intact and byte 7 turns from 't' (0x74) into 'u'
    // (0x75). The length is still 25, so the size agrees and only the hash can tell.
    c.change(manifest, bytes);
    publish(manifest, bytes);
    const auto pending = updater::register_pending_update(trust(), "");
    ASSERT_FALSE(pending) << c.what;
    EXPECT_EQ(pending.error(), c.refusal) << c.what;
    // A refused registration must leave nothing that a later apply could start.
    EXPECT_FALSE(updater::apply_pending_update(trust())) << c.what;
  }

  // Signed with another maker's key.
  new_key("other.key");
  publish(sign(input(), "other.key"));
  const auto pending = updater::register_pending_update(trust(), "");
  ASSERT_FALSE(pending);
  EXPECT_EQ(pending.error(), mismatch);

  EXPECT_TRUE(installer_launches().empty());
  // Only the maker's folder remains, so no refused download was left behind.
  EXPECT_EQ(temp_files(), std::vector<std::string>{"maker"});
}

TEST_F(Release, BadInputIsRefusedWithAClearReason) {
  // These files exist so that their names, and not a missing file, cause the refusal.
  write_file(maker_ / "my setup.exe", "MZ");
  write_file(maker_ / "notes.txt", "MZ");
  write_file(maker_ / "quorin-dock-uninstall.exe", "MZ");
  // Each case spoils one field of a valid input. The base address needs its final slash because
  // the file name is appended directly: without it the address would end in
  // quorin-dockquorin-dock-0.5.0-setup.exe.
  const struct {
    std::function<void(ReleaseInput&)> change;
    std::string_view reason;
  } cases[] = {
      {[&](auto& r) { r.installer = maker_ / "missing-setup.exe"; }, "does not exist"},
      {[](auto& r) { r.version = "0.5"; }, "bad version '0.5'"},
      {[](auto& r) { r.version = "v0.5.0"; }, "bad version 'v0.5.0'"},
      {[](auto& r) { r.base_url = "http://releases.example/quorin-dock/"; }, "bad base URL"},
      {[](auto& r) { r.base_url = "https://releases.example/quorin-dock"; }, "bad base URL"},
      {[](auto& r) { r.base_url = "https://releases.example/a b/"; },
       "the dock would refuse the download address"},
      {[&](auto& r) { r.installer = maker_ / "my setup.exe"; }, "is not allowed"},
      {[&](auto& r) { r.installer = maker_ / "notes.txt"; }, "the dock never installs"},
      {[&](auto& r) { r.installer = maker_ / "quorin-dock-uninstall.exe"; }, "the dock never installs"},
  };
  // The key is valid throughout, so a refusal can only come from the changed input.
  SecretKey key;
  ASSERT_TRUE(read_secret_key_file(maker_ / "update.key", key));
  for (const auto& c : cases) {
    auto release = input();
    c.change(release);
    const auto manifest = make_release_manifest(release, key);
    ASSERT_FALSE(manifest) << c.reason;
    EXPECT_NE(manifest.error().find(c.reason), std::string::npos) << manifest.error();
  }
}

}  // namespace
}  // namespace qd::release
