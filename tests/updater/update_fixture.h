#pragma once
// A simulated desktop with a test update server (test_update_server.h), a private temporary
// folder, and the updater's log records.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/control.h"
#include "test_update_server.h"

namespace qd::updater {
namespace sim = platform::sim;
}  // namespace qd::updater

namespace qd::updater::testing {

struct LogRecord {
  std::string target;
  spdlog::level::level_enum level;
  std::string message;
};

class UpdateTest : public ::testing::Test, public TestUpdateServer {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path temp_folder() const { return temp_folder_; }
  static std::optional<std::string> read_file(const std::filesystem::path& path);
  static void write_file(const std::filesystem::path& path, std::string_view bytes);
  // Every file in the temporary folder, by name.
  std::vector<std::string> temp_files() const;

  std::vector<LogRecord> log_records() const;
  std::vector<sim::LaunchRecord> installer_launches() const;  // every launch but PowerShell's

 private:
  std::filesystem::path temp_folder_;
  std::optional<std::string> saved_tmpdir_;
  std::shared_ptr<spdlog::logger> saved_logger_;
  std::shared_ptr<std::vector<LogRecord>> records_;
};

}  // namespace qd::updater::testing

namespace qd::updater {
using testing::Offer;
}  // namespace qd::updater
