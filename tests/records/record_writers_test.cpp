// Every record through its forms: round trips for the records that are read back, exact texts
// for the answers that are only written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/records.h"

namespace qd::records {
namespace {

// Texts that exercise the escaping: quotes, backslashes, control bytes, non-ASCII, empty.
const std::string kTricky = "a \"quoted\" C:\\path\n\ttab \x01 ç Relógio 😀 /";

// Carries the difficult text inside a nested record, so escaping is also tested below the top
// level.
PinnedApp sample_app() { return {"browser", kTricky, "chrome.exe", "Globe", true}; }
DockWidget sample_widget() { return {"clock-1", "clock", "tile", ""}; }
// The second app has empty strings for name and path; they must come back as empty strings and not
// count as missing.
Workspace sample_workspace() {
  return {"work",
          "Trabalho",
          "#3b82f6",
          {sample_app(), {"b", "", "", "AppWindow", false}},
          {sample_widget()}};
}
ShortcutConfig sample_shortcuts() {
  return {"Ctrl+Alt+V", "Ctrl+Alt+L", "Ctrl+Alt+P", "Ctrl+Alt+S", "Ctrl+Alt+Space"};
}
// Leaves weather_city, pause_in_fullscreen and auto_update_on_restart unset, so set and unset
// optional members stand side by side in one record.
AppConfig sample_config() {
  AppConfig config;
  config.theme = "neon";
  config.auto_hide = true;
  config.bar_position = "top";
  // The largest u32; a signed 32-bit step on the way would change it.
  config.icon_size = 4294967295u;
  config.autostart = false;
  config.github_username = kTricky;
  // Zero is a set value and must not be read back as unset.
  config.pomodoro_minutes = 0;
  config.shortcuts = sample_shortcuts();
  config.workspaces = {sample_workspace(), Workspace{"empty", "", "", {}, {}}};
  return config;
}
// Takes just the five required members and leaves the optional ones unset for the caller to fill
// in.
ClipItem make_clip(std::string id, std::string content, std::string type, bool pinned,
                   std::string timestamp) {
  ClipItem clip;
  clip.id = std::move(id);
  clip.content = std::move(content);
  clip.clip_type = std::move(type);
  clip.pinned = pinned;
  clip.timestamp = std::move(timestamp);
  return clip;
}
ClipItem sample_clip() {
  ClipItem clip = make_clip("clip-img-1700000000000", "/mnt/c/Temp/a.png", "image", false, "09:41");
  clip.is_sensitive = false;
  clip.image_preview = "data:image/png;base64,iVBORw0KGgo=";
  clip.windows_path = "C:\\Temp\\a.png";
  // Set but empty, so it has to be written as "" and not as null.
  clip.shortcut = "";
  clip.ocr_text = kTricky;
  return clip;
}
// The first clip has several optional members set and the second has none, so state carried from
// one element to the next would show.
ClipboardLibraryData sample_library() {
  ClipItem plain = make_clip("clip-1", kTricky, "text", true, "Agora");
  return {{sample_clip(), plain}, {{"wsl", "Comandos WSL & Dev", "#06B6D4"}}};
}

// Compact and pretty text both read back to the same record; so does the compact text parsed
// into a value first, as a command argument arrives.
template <class T>
void expect_round_trip(const T& record) {
  // Failures in this helper all report the same lines, so the trace adds the record's name.
  SCOPED_TRACE(std::string(Record<T>::name));
  auto from_compact = from_json<T>(to_json(record));
  // A failed ASSERT leaves only this helper, so the test still goes on to the remaining records.
  ASSERT_TRUE(from_compact) << from_compact.error().message;
  EXPECT_EQ(*from_compact, record);
  auto from_pretty = from_json<T>(to_json_pretty(record));
  ASSERT_TRUE(from_pretty) << from_pretty.error().message;
  EXPECT_EQ(*from_pretty, record);
  // The parse result is dereferenced unchecked; the same compact text has already been read
  // successfully above.
  auto from_parsed = from_value<T>(*parse_json_value(to_json(record)));
  ASSERT_TRUE(from_parsed) << from_parsed.error();
  EXPECT_EQ(*from_parsed, record);
}

TEST(RecordWriters, RoundTripEveryRecordThatIsReadBack) {
  expect_round_trip(sample_app());
  expect_round_trip(sample_widget());
  expect_round_trip(sample_workspace());
  expect_round_trip(sample_shortcuts());
  expect_round_trip(sample_config());
  // The default record has empty strings for its required members. They are written as "" and so
  // count as present when read.
  expect_round_trip(AppConfig{});
  expect_round_trip(sample_clip());
  expect_round_trip(ClipCollection{"templates", "Modelos", "#8B5CF6"});
  expect_round_trip(sample_library());

  // The pending-update record is written compact only, and read back from text.
  const VerifiedAsset asset{"quorin-dock",         "0.5.0", kTricky,           "windows-x64",
                            18446744073709551615u, "ab",    "https://u/q.exe", "sig=="};
  // The size is the unsigned 64-bit maximum, which would not survive a trip through a double, and
  // the name carries the text with escapes.
  auto back = from_json<VerifiedAsset>(to_json(asset));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, asset);
  // A round trip would still pass if the writer changed the order of members or their names along
  // with the reader; the exact text pins both.
  EXPECT_EQ(
      to_json(VerifiedAsset{"a", "v", "n", "p", 7, "s", "u", "g"}),
      R"({"app":"a","version":"v","name":"n","platform":"p","size":7,"sha256":"s","url":"u","signature":"g"})");
}

// Unset optional members are written as null, not left out, so the set of keys in the text stays
// the same whichever members are set.
TEST(RecordWriters, WriteEveryMemberInDeclarationOrder) {
  AppConfig config;
  config.theme = "glass";
  config.bar_position = "bottom";
  EXPECT_EQ(
      to_json(config),
      R"({"theme":"glass","auto_hide":false,"bar_position":"bottom","icon_size":null,)"
      R"("autostart":null,"github_username":null,"weather_city":null,"pomodoro_minutes":null,)"
      R"("pause_in_fullscreen":null,"auto_update_on_restart":null,"shortcuts":null,"workspaces":[]})");

  ClipItem clip = make_clip("clip-default-3", "#06B6D4", "color", false, "Recente");
  // A set false is written as false, while the unset members around it become null.
  clip.is_sensitive = false;
  clip.shortcut = ";cyan";
  EXPECT_EQ(
      to_json(clip),
      R"({"id":"clip-default-3","content":"#06B6D4","clip_type":"color","pinned":false,)"
      R"("timestamp":"Recente","is_sensitive":false,"image_preview":null,"windows_path":null,)"
      R"("wsl_path":null,"dimensions":null,"ocr_text":null,"shortcut":";cyan","collection_id":null})");

  // A list can be the top-level value, and an empty list inside a record is still written, as [].
  EXPECT_EQ(
      to_json(std::vector<Workspace>{{"work",
                                      "Trabalho",
                                      "#3b82f6",
                                      {{"browser", "Navegador", "chrome.exe", "Globe", false}},
                                      {}}}),
      R"([{"id":"work","name":"Trabalho","color":"#3b82f6","pinned_apps":[{"id":"browser",)"
      R"("name":"Navegador","exec_path":"chrome.exe","icon_name":"Globe","is_running":false}],)"
      R"("widgets":[]}])");
}

TEST(RecordWriters, WriteTheCommandAnswers) {
  // The first literal needs its own delimiter: the name ends in 1080)" and that pair of characters
  // would close a plain raw string early.
  EXPECT_EQ(
      to_json(std::vector<MonitorInfo>{{0, "Monitor 1 (1920x1080)", 1920, 1080, true},
                                       {1, "B", 800, 600, false}}),
      R"json([{"index":0,"name":"Monitor 1 (1920x1080)","width":1920,"height":1080,"is_current":true},)json"
      R"({"index":1,"name":"B","width":800,"height":600,"is_current":false}])");
  // An empty list gives [] rather than null, so the receiver can loop over it without a check.
  EXPECT_EQ(to_json(std::vector<OpenWindowInfo>{}), "[]");
  EXPECT_EQ(to_json(std::vector<AiQuota>{}), "[]");
  EXPECT_EQ(
      to_json(OpenWindowInfo{131234, "Doc — Editor", "code.exe", true}),
      R"({"id":131234,"title":"Doc — Editor","process_name":"code.exe","is_minimized":true})");
  EXPECT_EQ(
      to_json(WslImageResult{"C:\\T\\a.png", "/mnt/c/T/a.png", "data:,", "PNG"}),
      R"({"windows_path":"C:\\T\\a.png","wsl_path":"/mnt/c/T/a.png","data_url":"data:,","dimensions":"PNG"})");
  // The inner lists are written as they are: the second week has one value and is not padded to
  // the length of the first.
  EXPECT_EQ(to_json(ContributionsSummary{321, {{0, 1, 2}, {4}}, "octocat"}),
            R"({"total_contributions":321,"weeks":[[0,1,2],[4]],"username":"octocat"})");
  // A whole float keeps its fraction, 0.0, and 5000000000 needs more than 32 bits. JSON has no
  // NaN, so it becomes null.
  EXPECT_EQ(
      to_json(SystemMetrics{0.0f, 5000000000u, 16000, std::nanf("")}),
      R"({"cpu_usage":0.0,"memory_used_mb":5000000000,"memory_total_mb":16000,"memory_percentage":null})");
  // 100/3 is written with the shortest digits that give back the same float, 33.333332. Widening
  // it to double first would print extra digits such as 33.33333206.
  EXPECT_EQ(
      to_json(SystemMetrics{12.5f, 1, 3, 100.0f / 3.0f}),
      R"({"cpu_usage":12.5,"memory_used_mb":1,"memory_total_mb":3,"memory_percentage":33.333332})");

  // Only three members are set. The text shows the defaults of the rest: false for the flags, ""
  // for the plain release_notes and null for the optional members.
  UpdateCheckResult update;
  update.current_version = "0.4.1";
  update.latest_version = "0.4.1";
  update.page_url = "https://example.invalid/updates/";
  EXPECT_EQ(
      to_json(update),
      R"({"current_version":"0.4.1","latest_version":"0.4.1","has_update":false,"release_notes":"",)"
      R"("download_url":null,"asset_name":null,"published_at":null,)"
      R"("page_url":"https://example.invalid/updates/","auto_update_enabled":false})");

  EXPECT_EQ(to_json(MediaTrackInfo{"Song", "Artist", true, 42}),
            R"({"title":"Song","artist":"Artist","is_playing":true,"progress_percent":42})");

  AiQuota quota{"claude", "Claude Code", 10, 50, 20, "5h", "ok", std::nullopt, "local"};
  EXPECT_EQ(
      to_json(quota),
      R"({"id":"claude","name":"Claude Code","used_requests":10,"total_requests":50,)"
      R"("used_percentage":20,"resets_in":"5h","status":"ok","cost_estimate_usd":null,"source":"local"})");
  quota.cost_estimate_usd = 1.5;
  // Searching with the next key included shows that the number ends right after 1.5.
  EXPECT_NE(to_json(quota).find(R"("cost_estimate_usd":1.5,"source")"), std::string::npos);
  // A NaN cost gives the same null as the unset cost above, so the receiver cannot tell the two
  // apart.
  quota.cost_estimate_usd = std::nan("");
  EXPECT_NE(to_json(quota).find(R"("cost_estimate_usd":null,)"), std::string::npos);
}

}  // namespace
}  // namespace qd::records
