#include "update_fixture.h"

#include <fmt/format.h>
#include <sodium.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "base/product_settings.h"
#include "updater/update_log.h"

namespace qd::updater::testing {
namespace {

class RecordingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit RecordingSink(std::shared_ptr<std::vector<LogRecord>> records)
      : records_(std::move(records)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    records_->push_back({std::string(message.logger_name.begin(), message.logger_name.end()),
                         message.level,
                         std::string(message.payload.begin(), message.payload.end())});
  }
  void flush_() override {}

 private:
  std::shared_ptr<std::vector<LogRecord>> records_;
};

}  // namespace

void UpdateTest::SetUp() {
  ASSERT_GE(sodium_init(), 0);
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  public_key_text_.resize(sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(public_key_text_.data(), public_key_text_.size(), public_key_.data(),
                    public_key_.size(), sodium_base64_VARIANT_ORIGINAL);
  public_key_text_.resize(public_key_text_.size() - 1);  // the closing NUL
  trust_ = {UPDATE_PAGE_URL, public_key_text_};

  // A private temporary folder, so that tests never share pending files.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorin-updater-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  temp_folder_ = pattern;
  if (const char* tmpdir = std::getenv("TMPDIR")) saved_tmpdir_ = tmpdir;
  setenv("TMPDIR", temp_folder_.c_str(), 1);

  records_ = std::make_shared<std::vector<LogRecord>>();
  saved_logger_ = spdlog::default_logger();
  auto logger = std::make_shared<spdlog::logger>("test", std::make_shared<RecordingSink>(records_));
  logger->set_level(spdlog::level::info);
  spdlog::set_default_logger(logger);

  sim::reset();
}

void UpdateTest::TearDown() {
  sim::reset();
  spdlog::set_default_logger(saved_logger_);
  if (saved_tmpdir_) {
    setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  std::error_code ignored;
  std::filesystem::remove_all(temp_folder_, ignored);
}

std::string UpdateTest::sha256_hex(std::string_view bytes) const {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

std::string UpdateTest::sign(std::string_view message) const {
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

std::string UpdateTest::message_for(std::string_view version, std::string_view name,
                                    std::string_view sha256, std::uint64_t size) {
  return "dastel-update v1\nquorin-dock\n" + std::string(version) + "\n" + std::string(name) +
         "\n" + std::string(sha256) + "\n" + std::to_string(size) + "\n";
}

Offer UpdateTest::offer(std::string name, std::string_view version, std::string bytes) {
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

void UpdateTest::serve(const Offer& offer) const {
  sim::set_web_answer(offer.asset.url, {200, offer.bytes});
}

std::string UpdateTest::asset_json(const records::RemoteAsset& asset) {
  return fmt::format(
      R"({{"name":"{}","platform":"{}","size":{},"sha256":"{}","url":"{}","signature":"{}"}})",
      asset.name, asset.platform, asset.size, asset.sha256, asset.url, asset.signature);
}

void UpdateTest::serve_manifest(std::string_view version, const std::vector<Offer>& offers,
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

void UpdateTest::serve_manifest_text(std::string text) const {
  sim::set_web_answer(manifest_url(trust_), {200, std::move(text)});
}

records::VerifiedAsset UpdateTest::verified(const Offer& offer, std::string_view version) {
  return {"quorin-dock",    std::string(version), offer.asset.name, offer.asset.platform,
          offer.asset.size, offer.asset.sha256,   offer.asset.url,  offer.asset.signature};
}

std::optional<std::string> UpdateTest::read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void UpdateTest::write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> UpdateTest::temp_files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp_folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<LogRecord> UpdateTest::log_records() const { return *records_; }

std::vector<sim::LaunchRecord> UpdateTest::installer_launches() const {
  sim::wait_for_children();
  std::vector<sim::LaunchRecord> launches;
  for (auto& launch : sim::log().launches) {
    if (launch.program != "powershell") launches.push_back(std::move(launch));
  }
  return launches;
}

}  // namespace qd::updater::testing
