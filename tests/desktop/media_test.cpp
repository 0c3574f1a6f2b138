// Media keys and the now-playing record on the simulated desktop.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/media_keys.h"
#include "desktop/media_track.h"
#include "platform/constants.h"
#include "platform/powershell.h"
#include "platform/scripts/media_track.h"
#include "records/result_records.h"
#include "sim_desktop_test.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;
using MediaKeys = testing::SimDesktopTest;
using NowPlaying = testing::SimDesktopTest;

TEST_F(MediaKeys, BroadcastsTheApplicationCommandOfEachKey) {
  const std::vector<std::pair<std::string, platform::LParam>> keys{
      {"next", 0xB0000}, {"prev", 0xC0000}, {"play_pause", 0xE0000}};
  for (const auto& [command, lparam] : keys) {
    sim::clear_log();
    ASSERT_TRUE(send_media_command(command)) << command;  // no player needs to listen
    const auto broadcasts = sim::log().broadcasts;
    ASSERT_EQ(broadcasts.size(), 1u) << command;
    EXPECT_EQ(broadcasts[0].hwnd, platform::HWND_BROADCAST);
    EXPECT_EQ(broadcasts[0].message, platform::WM_APPCOMMAND);
    EXPECT_EQ(broadcasts[0].wParam, 0u);
    EXPECT_EQ(broadcasts[0].lParam, lparam) << command;
  }
}

TEST_F(MediaKeys, RefusesAnyOtherTextWithoutPosting) {
  for (const char* command : {"Next", "NEXT", "next ", "stop", "pause", ""}) {
    const auto sent = send_media_command(command);
    ASSERT_FALSE(sent) << command;
    EXPECT_EQ(sent.error(), "Comando de mídia desconhecido");
  }
  EXPECT_TRUE(sim::log().broadcasts.empty());
}

void expect_track(const records::MediaTrackInfo& track, const std::string& title,
                  const std::string& artist, bool is_playing, std::uint32_t progress) {
  EXPECT_EQ(track.title, title);
  EXPECT_EQ(track.artist, artist);
  EXPECT_EQ(track.is_playing, is_playing);
  EXPECT_EQ(track.progress_percent, progress);
}

void expect_no_active_media(const records::MediaTrackInfo& track) {
  expect_track(track, "Nenhuma mídia ativa", "Spotify / YouTube", false, 0);
}

TEST_F(NowPlaying, ReadsTheScriptsLineMemberByMember) {
  struct Case {
    std::string output;
    std::optional<records::MediaTrackInfo> track;  // none: the fallback record
  };
  const std::vector<Case> cases{
      {"", std::nullopt},  // no current player
      {R"({"title":"Song","artist":"","is_playing":false})", {{"Song", "", false, 50}}},
      {R"({"title":"Song","artist":null,"is_playing":true})",
       {{"Song", "Spotify / Mídia", true, 50}}},
      {R"({"title":"Song","artist":7,"is_playing":"true"})",
       {{"Song", "Spotify / Mídia", false, 50}}},
      {R"({"title":"Song"})", {{"Song", "Spotify / Mídia", false, 50}}},
      {R"({"title":"","artist":"Band","is_playing":true})", std::nullopt},
      {R"({"artist":"Band","is_playing":true})", std::nullopt},
      {R"({"title":null,"artist":"Band"})", std::nullopt},
      {R"(["Song","Band",true])", std::nullopt},
      {"Exception calling \"RequestAsync\"", std::nullopt},
      {R"({"title":"Song","artist":"Band","is_playing":true} {})", std::nullopt},
      {"\xEF\xBB\xBF{\"title\":\"Song\"}", std::nullopt},  // a byte-order mark is not JSON
  };
  for (const auto& c : cases) {
    sim::register_script_handler(platform::scripts::kMediaTrackScript,
                                 [&](const sim::ScriptRun&) -> sim::ScriptOutcome {
                                   return {0, c.output + "\r\n"};
                                 });
    const auto track = get_media_track();
    SCOPED_TRACE(c.output);
    if (c.track) {
      expect_track(track, c.track->title, c.track->artist, c.track->is_playing,
                   c.track->progress_percent);
    } else {
      expect_no_active_media(track);
    }
  }
}

TEST_F(NowPlaying, ReportsTheSystemsMediaSession) {
  expect_no_active_media(get_media_track());  // no session

  sim::set_media_session(sim::MediaSession{
      .title = "Canção do \"Mar\" <ao vivo>", .artist = "João & Zé's Trio", .is_playing = false});
  expect_track(get_media_track(), "Canção do \"Mar\" <ao vivo>", "João & Zé's Trio", false, 50);

  sim::set_media_session(
      sim::MediaSession{.title = "Só", .artist = std::nullopt, .is_playing = true});
  expect_track(get_media_track(), "Só", "Spotify / Mídia", true, 50);

  sim::set_media_session(sim::MediaSession{.title = "", .artist = "Band", .is_playing = true});
  expect_no_active_media(get_media_track());

  const auto launch = sim::log().launches.back();
  EXPECT_EQ(launch.program, platform::powershell_program());
  EXPECT_EQ(launch.arguments,
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command",
                                      std::string(platform::scripts::kMediaTrackScript)}));
  EXPECT_EQ(launch.creation_flags, platform::CREATE_NO_WINDOW);
  EXPECT_TRUE(launch.waited);
}

TEST(MediaScript, WritesUtf8SoAccentedTextArrivesIntact) {
  // Windows PowerShell writes in the console's code page unless told otherwise.
  EXPECT_NE(platform::scripts::kMediaTrackScript.find(
                "[Console]::OutputEncoding = [System.Text.Encoding]::UTF8"),
            std::string_view::npos);
}

TEST_F(NowPlaying, FallsBackWhenPowerShellCannotRun) {
  sim::set_media_session(sim::MediaSession{.title = "Song", .artist = "Band", .is_playing = true});
  sim::fail_launches_of("powershell", platform::ERROR_FILE_NOT_FOUND);
  expect_no_active_media(get_media_track());
}

}  // namespace
}  // namespace qd::desktop
