#include "updater/asset_verification.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/product_settings.h"
#include "test_update_key.h"

namespace qd::updater {
namespace {

// The test key, and a folder of the test's own for the downloaded files.
class AssetVerification : public ::testing::Test, public testing::TestUpdateKey {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("quorin-asset-verification-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& temp_folder() const { return folder_; }
  static void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path folder_;
};

constexpr std::string_view kHash =
    "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

TEST(SignedMessage, IsSixLinesEachEndedByALineFeed) {
  EXPECT_EQ(
      signed_update_message("quorin-dock", "0.5.0", "Quorin-Dock_0.5.0-setup.exe", kHash, 1048576),
      "dastel-update v1\nquorin-dock\n0.5.0\nQuorin-Dock_0.5.0-setup.exe\n"
      "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\n1048576\n");
  EXPECT_EQ(signed_update_message("quorin-dock", "1.0.0", "a.msi", kHash, 0),
            "dastel-update v1\nquorin-dock\n1.0.0\na.msi\n" + std::string(kHash) + "\n0\n");
}

TEST_F(AssetVerification, AcceptsTheSignedRecordAndRefusesEachTamperedMember) {
  const auto key = decode_update_public_key(trust());
  ASSERT_TRUE(key);
  const std::string signature = sign(message_for("0.5.0", "app-setup.exe", kHash, 4096));
  EXPECT_TRUE(
      verify_asset_record(*key, "quorin-dock", "0.5.0", "app-setup.exe", kHash, 4096, signature));
  // White space around the signature text is ignored.
  EXPECT_TRUE(verify_asset_record(*key, "quorin-dock", "0.5.0", "app-setup.exe", kHash, 4096,
                                  "\n " + signature + "\r\n"));

  const std::string other_hash = "1" + std::string(kHash.substr(1));
  const struct {
    std::string_view app, version, name, sha256;
    std::uint64_t size;
  } tampered[] = {
      {"quorin-dockx", "0.5.0", "app-setup.exe", kHash, 4096},
      {"quorin-dock", "0.5.1", "app-setup.exe", kHash, 4096},
      {"quorin-dock", "0.5.0", "app-setup.msi", kHash, 4096},
      {"quorin-dock", "0.5.0", "app-setup.exe", other_hash, 4096},
      {"quorin-dock", "0.5.0", "app-setup.exe", kHash, 4097},
  };
  for (const auto& t : tampered) {
    auto status = verify_asset_record(*key, t.app, t.version, t.name, t.sha256, t.size, signature);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "Assinatura da atualização não confere. Atualização recusada.");
  }
}

TEST_F(AssetVerification, OnlyTheExactMessageVerifies) {
  const auto key = decode_update_public_key(trust());
  ASSERT_TRUE(key);
  const std::string exact = message_for("0.5.0", "app.exe", kHash, 70);
  std::string crlf;
  for (const char c : exact) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string unsigned_variants[] = {
      crlf,
      exact.substr(0, exact.size() - 1),  // no last line feed
      message_for("0.5.0", "app.exe", kHash, 70).replace(exact.size() - 3, 2, "070"),
      "\xEF\xBB\xBF" + exact,  // byte-order mark
      exact + "\n",
  };
  for (const auto& variant : unsigned_variants) {
    EXPECT_FALSE(
        verify_asset_record(*key, "quorin-dock", "0.5.0", "app.exe", kHash, 70, sign(variant)))
        << variant;
  }
  // A signature by another key does not verify either.
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> other_public{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> other_secret{};
  crypto_sign_keypair(other_public.data(), other_secret.data());
  std::array<unsigned char, crypto_sign_BYTES> foreign{};
  crypto_sign_detached(foreign.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(exact.data()), exact.size(),
                       other_secret.data());
  std::string foreign_text(
      sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(foreign_text.data(), foreign_text.size(), foreign.data(), foreign.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  foreign_text.pop_back();
  auto status =
      verify_asset_record(*key, "quorin-dock", "0.5.0", "app.exe", kHash, 70, foreign_text);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), signature_mismatch_error());
}

TEST_F(AssetVerification, RefusesMalformedRecordsInOrder) {
  const auto key = decode_update_public_key(trust());
  ASSERT_TRUE(key);
  const std::string good = sign(message_for("0.5.0", "app.exe", kHash, 1));
  const std::string bad_version = "Versão do arquivo de atualização em formato inválido.";
  const std::string bad_name = "Nome do arquivo de atualização contém caracteres não permitidos.";
  const std::string bad_hash = "SHA-256 do arquivo de atualização em formato inválido.";
  const std::string bad_base64 = "Assinatura da atualização inválida (base64).";
  const std::string bad_length = "Assinatura da atualização inválida (tamanho).";
  const std::string upper_hash = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";
  const std::string name_200 = std::string(196, 'a') + ".exe";
  const struct {
    std::string version, name, sha256, signature, error;
  } cases[] = {
      // The version comes first, even when everything else is wrong too.
      {"v0.5.0", "bad name", "xyz", "!", bad_version},
      {"0.5", "app.exe", std::string(kHash), good, bad_version},
      {"0.5.0", "", std::string(kHash), good, bad_name},
      {"0.5.0", name_200 + "e", std::string(kHash), good, bad_name},
      {"0.5.0", "app..exe", std::string(kHash), good, bad_name},
      {"0.5.0", "my app.exe", std::string(kHash), good, bad_name},
      {"0.5.0", "dir/app.exe", std::string(kHash), good, bad_name},
      {"0.5.0", "dir\\app.exe", std::string(kHash), good, bad_name},
      {"0.5.0", "aplica\xC3\xA7\xC3\xA3o.exe", std::string(kHash), good, bad_name},
      {"0.5.0", "app.exe", upper_hash, good, bad_hash},
      {"0.5.0", "app.exe", std::string(kHash.substr(1)), good, bad_hash},
      {"0.5.0", "app.exe", std::string(kHash) + "0", good, bad_hash},
      {"0.5.0", "app.exe", "g" + std::string(kHash.substr(1)), good, bad_hash},
      {"0.5.0", "app.exe", std::string(kHash), good.substr(0, 86), bad_base64},  // no padding
      {"0.5.0", "app.exe", std::string(kHash), "ab cd" + good.substr(5), bad_base64},
      {"0.5.0", "app.exe", std::string(kHash), good.substr(0, 85) + "B==", bad_base64},  // stray
      {"0.5.0", "app.exe", std::string(kHash), std::string(84, 'A'), bad_length},        // 63 bytes
      {"0.5.0", "app.exe", std::string(kHash), std::string(87, 'A') + "=", bad_length},  // 65
  };
  for (const auto& c : cases) {
    auto status =
        verify_asset_record(*key, "quorin-dock", c.version, c.name, c.sha256, 1, c.signature);
    ASSERT_FALSE(status) << c.name << " " << c.signature;
    EXPECT_EQ(status.error(), c.error) << c.version << " " << c.name << " " << c.signature;
  }
  // A name of exactly 200 bytes of every allowed character passes the name checks.
  const std::string allowed = std::string(188, 'a') + "Z9+-_.x.exe" + "Q";
  ASSERT_EQ(allowed.size(), 200u);
  EXPECT_EQ(verify_asset_record(*key, "quorin-dock", "0.5.0", allowed, kHash, 1, good).error(),
            signature_mismatch_error());
}

TEST(UpdateKey, DecodesOnlyAUsableKey) {
  EXPECT_TRUE(decode_update_public_key(product_update_trust())) << "the built-in key";
  const std::string_view folder = UPDATE_PAGE_URL;
  const std::string_view key = UPDATE_PUBLIC_KEY;
  EXPECT_TRUE(decode_update_public_key({folder, " \n" + std::string(key) + "\t"}));
  for (const std::string& unusable : {std::string(key.substr(0, 43)),         // padding missing
                                      std::string(key.substr(0, 42)) + "B=",  // stray bits
                                      std::string(key) + "AAAA",              // 35 bytes
                                      std::string(43, 'A') + "=",  // y = 0: a point of small order
                                      std::string("")}) {
    EXPECT_FALSE(decode_update_public_key({folder, unusable})) << unusable;
  }
}

TEST(UpdateUrl, KeepsDownloadsInsideTheUpdateFolder) {
  const UpdateTrust trust = product_update_trust();
  const std::string folder(UPDATE_PAGE_URL);
  ASSERT_EQ(folder.size(), 47u);
  const std::string untrusted =
      "URL de atualização não confiável: deve pertencer ao servidor oficial de atualizações.";
  const std::string bad_format =
      "Formato de instalador inválido: apenas .exe, .msi ou .dmg são permitidos.";
  const std::string bad_characters = "URL de download contém caracteres inválidos.";
  std::string upper_host = folder;
  upper_host[8] = 'R';
  const struct {
    std::string url, error;
  } refused[] = {
      {upper_host + "app.exe", untrusted},
      {"http://" + folder.substr(8) + "app.exe", untrusted},
      {folder.substr(0, 46), untrusted},
      {folder.substr(0, 46) + ".exe", untrusted},
      {"https://evil.example/" + folder + "app.exe", untrusted},
      {folder + "app.zip", bad_format},
      {folder + "app setup.zip", bad_format},  // the format is tested before the characters
      {folder + "app.exe.part", bad_format},
      {folder + "app.exe?x=.exe", bad_characters},
      {folder + "app.exe#.exe", bad_characters},
      {folder + "app%2e.exe", bad_characters},
      {folder + "my app.exe", bad_characters},
      {folder + "../app.exe", bad_characters},
      {folder + "sub/..x/app.exe", bad_characters},
      {folder + "a'b.exe", bad_characters},
      {folder + "a\"b.exe", bad_characters},
      {folder + "a$b.exe", bad_characters},
      {folder + "a&b.exe", bad_characters},
      {folder + "a;b.exe", bad_characters},
      {folder + "a\\b.exe", bad_characters},
      {folder + "a`b.exe", bad_characters},
      {folder + "a|b.exe", bad_characters},
      {folder + "a\tb.exe", bad_characters},
      {folder + "a\x7F"
                "b.exe",
       bad_characters},
      {folder + "a\xC2\x85"
                "b.exe",
       bad_characters},  // U+0085, a C1 control
  };
  for (const auto& c : refused) {
    auto result = check_update_url(trust, c.url);
    ASSERT_FALSE(result) << c.url;
    EXPECT_EQ(result.error(), c.error) << c.url;
  }

  const struct {
    std::string url, accepted;
  } accepted[] = {
      {folder + "App-Setup.EXE", folder + "App-Setup.EXE"},  // letter case kept
      {"\u2003 " + folder + "sub/app.msi\n", folder + "sub/app.msi"},
      {folder + "app.dmg", folder + "app.dmg"},
      {folder + "a\xC2\xA0"
                "b.exe",
       folder + "a\xC2\xA0"
                "b.exe"},  // U+00A0 is no control
      // The typographic quotes are not forbidden by the rule: the address reaches the download
      // script only as an environment variable, where a quote means nothing.
      {folder + "a\u2018b\u2019c\u201Ad\u201B.exe", folder + "a\u2018b\u2019c\u201Ad\u201B.exe"},
  };
  for (const auto& c : accepted) {
    auto result = check_update_url(trust, c.url);
    ASSERT_TRUE(result) << c.url << ": " << result.error();
    EXPECT_EQ(*result, c.accepted);
  }
}

TEST_F(AssetVerification, ChecksTheDownloadedFileAndDeletesOneThatFails) {
  const std::string bytes = "installer bytes";
  records::VerifiedAsset asset;
  asset.size = bytes.size();
  asset.sha256 = sha256_hex(bytes);
  const auto path = temp_folder() / "installer.exe";

  write_file(path, bytes);
  EXPECT_TRUE(verify_downloaded_file(path, asset));
  EXPECT_TRUE(std::filesystem::exists(path));

  write_file(path, bytes.substr(1));
  auto status = verify_downloaded_file(path, asset);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Tamanho do arquivo baixado (14 bytes) difere do assinado (15 bytes).");
  EXPECT_FALSE(std::filesystem::exists(path));

  std::string changed = bytes;
  changed[7] ^= 1;
  write_file(path, changed);
  status = verify_downloaded_file(path, asset);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "SHA-256 do arquivo baixado não confere com o assinado.");
  EXPECT_FALSE(std::filesystem::exists(path));

  status = verify_downloaded_file(path, asset);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Arquivo de atualização não encontrado após download.");

  // An empty signed file passes with the SHA-256 of no bytes.
  write_file(path, "");
  asset.size = 0;
  asset.sha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  EXPECT_TRUE(verify_downloaded_file(path, asset));
}

TEST_F(AssetVerification, HashesFilesLargerThanOneBlock) {
  std::string bytes(65536 * 3 + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  const auto path = temp_folder() / "big.exe";
  write_file(path, bytes);
  records::VerifiedAsset asset;
  asset.size = bytes.size();
  asset.sha256 = sha256_hex(bytes);
  EXPECT_TRUE(verify_downloaded_file(path, asset));
  bytes[65536 * 2] ^= 0x40;  // a change in the third block
  write_file(path, bytes);
  EXPECT_FALSE(verify_downloaded_file(path, asset));
}

}  // namespace
}  // namespace qd::updater
