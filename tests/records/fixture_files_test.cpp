// The two data files keep their exact pretty form: written byte for byte as stored, and read
// back to the same record.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "records/records.h"

namespace qd::records {
namespace {

// Builds two records by hand and checks each against a stored JSON file in both directions. The
// raw bytes are loaded once per test, compared with the pretty text of the built record, then
// parsed and compared with a freshly built record. The write check only expects equality, so the
// read check still runs after a layout mismatch. A change to a builder, to its data file or to the
// writer's layout has to be matched in the others.
std::string read_fixture(const char* name) {
  // Binary mode keeps line endings as stored; text mode on Windows would turn CR LF into LF and
  // hide a difference in bytes.
  std::ifstream file(std::string(QD_RECORDS_FIXTURES) + "/" + name, std::ios::binary);
  // ASSERT_TRUE cannot be used in a function that returns a value. A file that fails to open gives
  // an empty string here, and the caller's comparison then fails too.
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The configuration a first start writes: every optional member present.
AppConfig first_start_config() {
  AppConfig config;
  config.theme = "glass";
  config.auto_hide = false;
  config.bar_position = "bottom";
  config.icon_size = 48;
  config.autostart = false;
  config.github_username = "quorin-dock";
  config.weather_city = "São Paulo";
  config.pomodoro_minutes = 25;
  config.pause_in_fullscreen = true;
  config.auto_update_on_restart = true;
  config.shortcuts =
      ShortcutConfig{"Ctrl+Alt+V", "Ctrl+Alt+L", "Ctrl+Alt+P", "Ctrl+Alt+S", "Ctrl+Alt+Space"};
  // The braces fill members by position, so their order must follow the struct declarations. The
  // id "browser" stands in both workspaces with a different running flag: ids repeat across
  // workspaces.
  config.workspaces = {
      {"work",
       "Trabalho",
       "#3b82f6",
       {{"browser", "Navegador", "chrome.exe", "Globe", true},
        {"code", "VS Code", "code.exe", "Code2", true},
        {"terminal", "Terminal", "wt.exe", "Terminal", false}},
       {{"terminal-1", "terminal", "tile", "Mini Terminal"},
        {"clock-1", "clock", "tile", "Relógio"},
        {"sys-1", "system-stats", "tile", "Atividade"},
        {"github-1", "github", "wide", "GitHub"},
        {"pomodoro-1", "pomodoro", "tile", "Pomodoro"}}},
      {"personal",
       "Pessoal",
       "#10b981",
       {{"browser", "Navegador", "chrome.exe", "Globe", false},
        {"music", "Spotify", "spotify.exe", "Music", true},
        {"chat", "Discord", "discord.exe", "MessageSquare", false}},
       {{"terminal-2", "terminal", "tile", "Mini Terminal"},
        {"weather-1", "weather", "wide", "Clima"},
        {"media-1", "media-player", "wide", "Tocando Agora"},
        {"drop-1", "drop-zone", "tile", "Prateleira"}}},
  };
  return config;
}

// The clips differ in which optional members they set. is_sensitive, for one, is unset in the
// first clip, false in the second and true in the last, so all three states pass through the file.
ClipboardLibraryData library_with_every_kind_of_clip() {
  auto clip = [](std::string id, std::string content, std::string type, bool pinned,
                 std::string timestamp) {
    ClipItem item;
    item.id = std::move(id);
    item.content = std::move(content);
    item.clip_type = std::move(type);
    item.pinned = pinned;
    item.timestamp = std::move(timestamp);
    return item;
  };
  ClipboardLibraryData library;
  // Each reference is used up before the next emplace_back, because a growing vector moves its
  // elements and would leave it dangling.
  auto& wsl = library.clips.emplace_back(
      clip("clip-default-1", "wsl --shutdown && wsl -d Ubuntu", "code", true, "Fixo"));
  wsl.shortcut = ";wsl";
  wsl.collection_id = "wsl";

  auto& welcome = library.clips.emplace_back(
      clip("clip-default-2",
           "Olá!\n\nObrigado pelo contato. Segue o \"resumo\" em C:\\Docs\\resumo.txt\tβ", "text",
           false, "Recente"));
  welcome.is_sensitive = false;
  // An empty text is a present value, not an absent one; a reader that turned it into null would
  // fail the comparison.
  welcome.ocr_text = "";
  welcome.shortcut = ";welcome";
  welcome.collection_id = "templates";

  auto& color =
      library.clips.emplace_back(clip("clip-default-3", "#06B6D4", "color", false, "Recente"));
  color.is_sensitive = false;
  color.shortcut = ";cyan";

  const std::string wsl_path =
      "/mnt/c/Users/ana/AppData/Local/Temp/quorin-dock-clipboard/clip-1718000000000.png";
  auto& image =
      library.clips.emplace_back(clip("clip-img-1718000000000", wsl_path, "image", false, "14:05"));
  image.image_preview =
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
      "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
  image.windows_path =
      "C:\\Users\\ana\\AppData\\Local\\Temp\\quorin-dock-clipboard\\clip-1718000000000.png";
  image.wsl_path = wsl_path;
  image.dimensions = "1x1";

  // The hex escape ends at "s", which is no hex digit, so the content holds the single control
  // byte 1 followed by "secret/token".
  auto& secret = library.clips.emplace_back(
      clip("clip-1718000000001", "ghp_\x01secret/token", "text", false, "Agora"));
  secret.is_sensitive = true;

  library.collections = {{"wsl", "Comandos WSL & Dev", "#06B6D4"},
                         {"templates", "Modelos de Texto", "#8B5CF6"},
                         {"prompts", "Prompts de IA", "#F59E0B"}};
  return library;
}

TEST(FixtureFiles, ConfigurationFileIsWrittenAndReadExactly) {
  const std::string file = read_fixture("config.json");
  EXPECT_EQ(to_json_pretty(first_start_config()), file);
  auto read = from_json<AppConfig>(file);
  // Stops the test here on failure, since the next line dereferences the record.
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, first_start_config());
}

TEST(FixtureFiles, ClipboardLibraryFileIsWrittenAndReadExactly) {
  const std::string file = read_fixture("clipboard_library.json");
  EXPECT_EQ(to_json_pretty(library_with_every_kind_of_clip()), file);
  auto read = from_json<ClipboardLibraryData>(file);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, library_with_every_kind_of_clip());
}

}  // namespace
}  // namespace qd::records
