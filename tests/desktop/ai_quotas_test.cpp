// The AI-quota entries and the two probes against temporary folders standing for the Windows
// profile, the WSL shares and Cursor's application data.

#include "desktop/ai_quotas.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/text_encoding.h"
#include "records/record.h"
#include "sim_desktop_test.h"

namespace qd::desktop {
namespace {

namespace fs = std::filesystem;
namespace sim = platform::sim;

constexpr const char* kVariables[] = {"USERPROFILE", "HOME", "APPDATA"};
constexpr const char* kValidCredentials = R"({"claudeAiOauth":{},"accessToken":"sk-ant-0000"})";

class AiQuotas : public testing::SimDesktopTest {
 protected:
  void SetUp() override {
    SimDesktopTest::SetUp();
    for (const char* name : kVariables) {
      if (const char* value = getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    root_ = fs::temp_directory_path() /
            ("qd-ai-quotas-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      if (auto saved = saved_.find(name); saved != saved_.end()) {
        setenv(name, saved->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    fs::remove_all(root_);
    SimDesktopTest::TearDown();
  }

  // A folder under the test's root, created.
  fs::path folder(const std::string& relative) {
    const fs::path path = root_ / relative;
    fs::create_directories(path);
    return path;
  }
  // Writes .claude/.credentials.json under `home`.
  static void write_credentials(const fs::path& home, const std::string& content) {
    fs::create_directories(home / ".claude");
    std::ofstream(home / ".claude" / ".credentials.json", std::ios::binary) << content;
  }
  // A WSL distribution served from a folder of the test, with these users' home folders.
  fs::path distribution(const std::string& name) {
    const fs::path share = folder("wsl/" + name);
    fs::create_directories(share / "home");
    sim::map_wsl_share(name, share);
    return share / "home";
  }

  static records::AiQuota claude() { return get_ai_quotas().at(0); }

  fs::path root_;
  std::map<std::string, std::string> saved_;
};

TEST_F(AiQuotas, AnswersTheFixedTableWhenNothingIsFound) {
  EXPECT_EQ(records::to_json(get_ai_quotas()),
            R"([{"id":"claude","name":"Claude Code","used_requests":38,"total_requests":50,)"
            R"("used_percentage":76,"resets_in":"2h 45m","status":"warning",)"
            R"("cost_estimate_usd":4.2,"source":"auto"},)"
            R"({"id":"cursor","name":"Cursor Pro","used_requests":485,"total_requests":500,)"
            R"("used_percentage":97,"resets_in":"42m","status":"exceeded",)"
            R"("cost_estimate_usd":19.9,"source":"auto"},)"
            R"({"id":"openai","name":"OpenAI Codex","used_requests":120,"total_requests":500,)"
            R"("used_percentage":24,"resets_in":"1d 12h","status":"ok",)"
            R"("cost_estimate_usd":1.85,"source":"auto"},)"
            R"({"id":"gemini","name":"Gemini 1.5 Pro","used_requests":14,"total_requests":100,)"
            R"("used_percentage":14,"resets_in":"5h 10m","status":"ok",)"
            R"("cost_estimate_usd":0.45,"source":"auto"}])");
}

TEST_F(AiQuotas, FindsClaudeCodeInTheWindowsProfileFirst) {
  const fs::path home = folder("home");
  write_credentials(home, kValidCredentials);
  setenv("HOME", home.c_str(), 1);  // used when USERPROFILE is unset
  EXPECT_EQ(claude().name, "Claude Code (WINDOWS)");
  EXPECT_EQ(claude().source, "windows");

  sim::set_wsl_distributions(std::vector<std::string>{"Ubuntu"});
  write_credentials(distribution("Ubuntu") / "ana", kValidCredentials);
  EXPECT_EQ(claude().source, "windows");

  const fs::path profile = folder("profile");  // USERPROFILE wins over HOME, and holds nothing
  setenv("USERPROFILE", profile.c_str(), 1);
  EXPECT_EQ(claude().name, "Claude Code (WSL)");
  EXPECT_EQ(claude().source, "wsl");
}

TEST_F(AiQuotas, TestsOnlyForATopLevelCredentialMember) {
  const fs::path profile = folder("profile");
  setenv("USERPROFILE", profile.c_str(), 1);
  sim::set_wsl_distributions(std::vector<std::string>{"Ubuntu"});
  write_credentials(distribution("Ubuntu") / "ana", kValidCredentials);
  struct Case {
    std::string content;
    const char* source;  // the Windows file is the find, or the WSL one after it
  };
  const std::vector<Case> cases{
      {R"({"accessToken":null})", "windows"},
      {R"( {"other":[1,{"x":2}],"sessionKey":"sk"} )"
       "\n",
       "windows"},
      {R"({"access\u0054oken":1})", "windows"},  // the member's name, however written
      {R"({"claudeAiOauth":{"accessToken":"sk","sessionKey":"sk"}})", "wsl"},  // nested
      {R"([{"accessToken":"sk"}])", "wsl"},
      {R"("accessToken")", "wsl"},
      {R"({"AccessToken":"sk"})", "wsl"},
      {R"({"accessToken":"sk")", "wsl"},  // broken JSON
      {R"({"accessToken":"sk"} {})", "wsl"},
      {"{\"accessToken\":\"sk\xFF\"}", "wsl"},  // not UTF-8
      {"\xEF\xBB\xBF{\"accessToken\":\"sk\"}", "wsl"},
      {"", "wsl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    write_credentials(profile, c.content);
    EXPECT_EQ(claude().source, c.source);
  }
}

TEST_F(AiQuotas, ExaminesTheHomeFoldersOfTheListedDistributions) {
  // Blank lines and Docker's distributions are skipped; "Docker" in other letter case is not.
  sim::set_wsl_raw_output(
      platform::encode_utf16le(u"\r\n  \r\nmy-docker-data\r\nMissing\r\nArch\r\nDocker-Lab\r\n"));
  write_credentials(distribution("my-docker-data") / "ana", kValidCredentials);
  distribution("Arch");  // no users
  const fs::path lab = distribution("Docker-Lab");
  write_credentials(lab / "ana", R"({"claudeAiOauth":{"accessToken":"sk"}})");
  fs::create_directories(lab / "bob");
  std::ofstream(lab / "notes.txt") << kValidCredentials;  // a file is no home folder
  EXPECT_EQ(claude().source, "auto");

  write_credentials(lab / "bob", kValidCredentials);
  EXPECT_EQ(claude().name, "Claude Code (WSL)");
  EXPECT_EQ(claude().source, "wsl");

  const auto launch = sim::log().launches.front();
  EXPECT_EQ(launch.program, platform::system_program("wsl.exe"));
  EXPECT_EQ(launch.arguments, (std::vector<std::string>{"-l", "-q"}));
  EXPECT_EQ(launch.creation_flags, platform::CREATE_NO_WINDOW);
}

TEST_F(AiQuotas, FollowsLinkedHomeFolders) {
  sim::set_wsl_distributions(std::vector<std::string>{"Ubuntu"});
  const fs::path elsewhere = folder("elsewhere/ana");
  write_credentials(elsewhere, kValidCredentials);
  fs::create_directory_symlink(elsewhere, distribution("Ubuntu") / "ana");
  EXPECT_EQ(claude().source, "wsl");
}

TEST_F(AiQuotas, FindsCursorByItsStateFileOrFolder) {
  const fs::path app_data = folder("AppData/Roaming");
  setenv("APPDATA", app_data.c_str(), 1);
  EXPECT_EQ(get_ai_quotas().at(1).source, "auto");
  const fs::path storage = folder("AppData/Roaming/Cursor/User/globalStorage");
  std::ofstream(storage / "state.vscdb") << "SQLite format 3";
  EXPECT_EQ(get_ai_quotas().at(1).source, "windows");
  fs::remove(storage / "state.vscdb");
  fs::create_directory(storage / "state.vscdb");
  const auto cursor = get_ai_quotas().at(1);
  EXPECT_EQ(cursor.source, "windows");
  EXPECT_EQ(cursor.name, "Cursor Pro");
}

}  // namespace
}  // namespace qd::desktop
