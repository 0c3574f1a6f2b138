#include "update_fixture.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/powershell.h"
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
    if (launch.program != platform::powershell_program()) launches.push_back(std::move(launch));
  }
  return launches;
}

}  // namespace qd::updater::testing
