// The log file: named by a path (a user folder with accents, as most of the dock's users have),
// kept under its size with one backup, and never a reason for the program not to run.

#include "shell/logging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/environment.h"
#include "shell/log_file_sink.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

class Logging : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qd-logging-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("after"));
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
};

// On Windows a path handed over as UTF-8 text lands in "JosÃ© MÃ¼ller" (the bytes read in the
// ANSI code page); each profile name must be the folder the log is in.
TEST_F(Logging, TheLogLandsInTheFolderNamedWhateverItsName) {
  for (const std::string profile : {"José Müller", "山田 太郎", "Ana D'Ávila"}) {
    const fs::path file = root_ / platform::path_from_utf8(profile) / "logs" / "quorin-dock.log";
    LogSettings settings;
    settings.to_stdout = false;
    settings.file = file;
    EXPECT_EQ(install_logging(settings, "test"), std::nullopt) << profile;
    EXPECT_EQ(missing_log_file(), std::nullopt);
    spdlog::info("olá de {}", profile);
    spdlog::default_logger()->flush();
    EXPECT_NE(read(file).find("olá de " + profile), std::string::npos) << profile;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 3);
}

TEST_F(Logging, AnUnopenableLogFileLeavesTheLoggerRunningAndSaysWhy) {
  std::ofstream(root_ / "logs") << "a file where the folder should be";
  LogSettings settings;
  settings.to_stdout = false;
  settings.file = root_ / "logs" / "quorin-dock.log";
  const auto problem = install_logging(settings, "test");
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("logs"), std::string::npos) << *problem;
  EXPECT_EQ(missing_log_file(), problem);
  spdlog::info("still logging");  // no file, no throw
}

TEST_F(Logging, AFullFileBecomesTheOneBackup) {
  const fs::path file = root_ / "quorin-dock.log";
  EXPECT_EQ(LogFileSink::backup_path(file), root_ / "quorin-dock.1.log");
  auto sink = LogFileSink::open(file, 100);
  ASSERT_TRUE(sink);
  spdlog::logger logger("test", *sink);
  logger.set_pattern("%v");
  for (const char* text : {"first line of sixty characters, more or less, to fill it up",
                           "second line of sixty characters, more or less, to fill it up",
                           "third line of sixty characters, more or less, to fill it up"}) {
    logger.info(text);
  }
  logger.flush();
  EXPECT_NE(read(file).find("third"), std::string::npos);
  EXPECT_EQ(read(file).find("second"), std::string::npos);
  EXPECT_NE(read(LogFileSink::backup_path(file)).find("second"), std::string::npos);
  EXPECT_EQ(read(LogFileSink::backup_path(file)).find("first"), std::string::npos);
}

// Keeps the log file from being renamed while it lives. On Windows: another program reading the log
// that opened it without FILE_SHARE_DELETE, as log viewers do. On Linux, where an open file can
// always be renamed: a folder under the backup's name.
class RenameBlocker {
 public:
  explicit RenameBlocker(const fs::path& file) {
#ifdef _WIN32
    held_ = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held_, INVALID_HANDLE_VALUE);
#else
    folder_ = LogFileSink::backup_path(file);
    fs::remove(folder_);
    fs::create_directories(folder_ / "inside");
#endif
  }
  ~RenameBlocker() {
#ifdef _WIN32
    ::CloseHandle(held_);
#else
    fs::remove_all(folder_);
#endif
  }
  RenameBlocker(const RenameBlocker&) = delete;
  RenameBlocker& operator=(const RenameBlocker&) = delete;

 private:
#ifdef _WIN32
  HANDLE held_ = INVALID_HANDLE_VALUE;
#else
  fs::path folder_;
#endif
};

// Renaming first: a log that cannot be moved aside loses neither its own lines nor the older
// backup, and becomes the backup at the first rotation after it is let go.
TEST_F(Logging, ALogThatCannotBeRenamedKeepsEveryLineAndTheOlderBackup) {
  const fs::path file = root_ / "quorin-dock.log";
  const fs::path backup = LogFileSink::backup_path(file);
  std::ofstream(backup, std::ios::binary) << "older backup\n";
  auto sink = LogFileSink::open(file, 100);
  ASSERT_TRUE(sink);
  spdlog::logger logger("test", *sink);
  logger.set_pattern("%v");
  const auto line = [&](const std::string& name) {
    logger.info(name + " line of sixty characters, more or less, to fill it up");
    logger.flush();
  };
  line("first");
  {
    const RenameBlocker blocker(file);
    line("second");
    line("third");
    for (const char* name : {"first", "second", "third"}) {
      EXPECT_NE(read(file).find(name), std::string::npos) << name;
    }
#ifdef _WIN32
    EXPECT_EQ(read(backup), "older backup\n");
#endif
  }
  line("fourth");
  line("fifth");
  EXPECT_NE(read(backup).find("fourth"), std::string::npos);
  EXPECT_EQ(read(file).find("fourth"), std::string::npos);
  EXPECT_NE(read(file).find("fifth"), std::string::npos);
}

}  // namespace
}  // namespace qd::shell
