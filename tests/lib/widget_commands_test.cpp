// The widget and log-on commands on a running dock: the media keys and the track now playing,
// the start at log-on, the AI-quota entries and the contribution graph.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/product_settings.h"
#include "platform/constants.h"
#include "platform/sim/control.h"
#include "records/json_value.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using testing::RunningDock;
using testing::write_file;
namespace sim = platform::sim;

class WidgetCommands : public testing::DockTest {
 protected:
  static std::string calendar_address(const std::string& account) {
    return "https://" + std::string(CONTRIBUTIONS_HOST) + "/v4/" + account + "?y=last";
  }
};

TEST_F(WidgetCommands, MediaKeysAreBroadcastAndTheTrackNowPlayingIsReported) {
  RunningDock dock;
  EXPECT_EQ(dock.call("send_media_command", R"({"command":"next"})").body, "null");
  const auto broadcasts = sim::log().broadcasts;
  ASSERT_EQ(broadcasts.size(), 1u);
  EXPECT_EQ(broadcasts[0].message, platform::WM_APPCOMMAND);
  EXPECT_EQ(broadcasts[0].lParam, 0xB0000);

  const shell::Answer unknown = dock.call("send_media_command", R"({"command":"stop"})");
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.body, "Comando de mídia desconhecido");
  EXPECT_EQ(sim::log().broadcasts.size(), 1u);

  EXPECT_EQ(dock.call("get_media_track").body,
            R"({"title":"Nenhuma mídia ativa","artist":"Spotify / YouTube","is_playing":false,)"
            R"("progress_percent":0})");
  sim::set_media_session(sim::MediaSession{"Aquarela", "Toquinho", true});
  EXPECT_EQ(dock.call("get_media_track").body,
            R"({"title":"Aquarela","artist":"Toquinho","is_playing":true,"progress_percent":50})");
}

TEST_F(WidgetCommands, AutostartWritesAndDeletesTheRunValue) {
  constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  RunningDock dock;
  EXPECT_EQ(dock.call("set_autostart", R"({"enable":true})").body, "null");
  ASSERT_TRUE(sim::registry_value(kRunKey, "QuorinDock"));
  EXPECT_EQ(dock.call("set_autostart", R"({"enable":false,"state":null})").body, "null");
  EXPECT_FALSE(sim::registry_value(kRunKey, "QuorinDock"));

  const auto writes = sim::log().registry_writes;
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].operation, "add");
  EXPECT_EQ(writes[1].operation, "delete");

  sim::set_registry_read_only(true);
  EXPECT_EQ(dock.call("set_autostart", R"({"enable":true})").body,
            "Falha ao adicionar registro de autostart no Windows");
}

TEST_F(WidgetCommands, AiQuotasAreTheFourToolsInTheirOrder) {
  ::setenv("USERPROFILE", appdata_.c_str(), 1);  // a profile without Claude Code
  shell::Answer answer;
  {
    RunningDock dock;
    answer = dock.call("get_ai_quotas");
  }
  ::unsetenv("USERPROFILE");
  ASSERT_TRUE(answer.ok);
  const auto quotas = records::parse_json_value(answer.body);
  ASSERT_TRUE(quotas);
  std::vector<std::string> ids;
  for (const auto& quota : quotas->as_array()) ids.push_back(quota.find("id")->as_string());
  EXPECT_EQ(ids, (std::vector<std::string>{"claude", "cursor", "openai", "gemini"}));
  EXPECT_EQ(quotas->as_array()[0].find("name")->as_string(), "Claude Code");
}

TEST_F(WidgetCommands, ContributionsOfTheNamedOrElseTheConfiguredAccount) {
  sim::set_web_answer(calendar_address("octo-cat"),
                      {200, R"({"total":{"lastYear":7},"contributions":[{"level":1},)"
                            R"({"level":2},{"level":3},{"level":4},{"level":1}]})"});
  sim::set_web_answer(calendar_address("mona"), {200, "{}"});
  write_file(config_path(), R"({"theme":"glass","auto_hide":false,"bar_position":"bottom",)"
                            R"("workspaces":[],"github_username":"mona"})");
  RunningDock dock;

  EXPECT_EQ(dock.call("get_github_contributions", R"({"username":" @@octo-cat "})").body,
            R"({"total_contributions":7,"weeks":[[1,2,3,4],[1,0,0,0],[0,0,0,0],[0,0,0,0],)"
            R"([0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],"username":"octo-cat"})");
  for (const char* no_name : {"{}", R"({"username":null})"}) {
    sim::clear_log();
    EXPECT_EQ(dock.call("get_github_contributions", no_name).body,
              R"({"total_contributions":0,"weeks":[[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],)"
              R"([0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],"username":"mona"})")
        << no_name;
    EXPECT_EQ(sim::log().web_requests, std::vector<std::string>{calendar_address("mona")});
  }
  EXPECT_EQ(dock.call("get_github_contributions", R"({"username":"octo_cat"})").body,
            "Nome de usuário GitHub inválido");
}

}  // namespace
}  // namespace qd::lib
