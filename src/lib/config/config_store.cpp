#include "lib/config/config_store.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <optional>
#include <string>

#include "base/product_settings.h"
#include "platform/environment.h"
#include "records/record.h"
#include "storage/data_files.h"

namespace qd::lib {
namespace {

using records::AppConfig;
using records::DockWidget;
using records::PinnedApp;
using records::Workspace;

// Serialises the store's own reads and writes inside the process, so that a load that finds no
// usable file cannot write the defaults over a configuration that a save has just stored.
std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The configuration the file held when this process last read or wrote it, with the file's stamp
// then. While the file keeps that stamp a load answers this copy instead of reading and parsing
// the file again; another writer's change gives the file another stamp. Guarded by the store's
// mutex.
struct KnownConfig {
  std::filesystem::path path;
  storage::FileStamp stamp;
  AppConfig config;
};

std::optional<KnownConfig>& known_config() {
  static std::optional<KnownConfig> known;
  return known;
}

const AppConfig* unchanged_config(const std::filesystem::path& path) {
  const auto& known = known_config();
  if (!known || known->path != path) return nullptr;
  const auto stamp = storage::data_file_stamp(path);
  return stamp && *stamp == known->stamp ? &known->config : nullptr;
}

Status write_locked(const AppConfig& config) {
  auto path = config_file_path();
  if (!path) return unexpected(std::move(path).error());
  const std::string text = records::to_json_pretty(config);
  auto written = storage::write_file_atomically(*path, text);
  if (!written) {
    known_config().reset();
    return unexpected("Falha ao salvar arquivo de configuração: " + std::move(written).error());
  }
  known_config() = KnownConfig{std::move(*path), *written, config};
  return {};
}

// The file exists but cannot serve: move it aside, then store the defaults. When it cannot be
// moved, leave it where it is and store nothing.
void replace_unusable_file(const std::filesystem::path& path, const AppConfig& defaults) {
  if (!storage::keep_aside(path)) return;
  (void)write_locked(defaults);
}

}  // namespace

records::ShortcutConfig default_shortcut_config() {
  return {.quick_paste = "Ctrl+Alt+V",
          .clipboard_library = "Ctrl+Alt+L",
          .command_palette = "Ctrl+Alt+P",
          .settings = "Ctrl+Alt+S",
          .toggle_dock = "Ctrl+Alt+Space"};
}

AppConfig default_app_config() {
  Workspace work{
      .id = "work",
      .name = "Trabalho",
      .color = "#3b82f6",
      .pinned_apps = {{"browser", "Navegador", "chrome.exe", "Globe", true},
                      {"code", "VS Code", "code.exe", "Code2", true},
                      {"terminal", "Terminal", "wt.exe", "Terminal", false}},
      .widgets = {{"terminal-1", "terminal", "tile", "Mini Terminal"},
                  {"clock-1", "clock", "tile", "Relógio"},
                  {"sys-1", "system-stats", "tile", "Atividade"},
                  {"github-1", "github", "wide", "GitHub"},
                  {"pomodoro-1", "pomodoro", "tile", "Pomodoro"}},
  };
  Workspace personal{
      .id = "personal",
      .name = "Pessoal",
      .color = "#10b981",
      .pinned_apps = {{"browser", "Navegador", "chrome.exe", "Globe", false},
                      {"music", "Spotify", "spotify.exe", "Music", true},
                      {"chat", "Discord", "discord.exe", "MessageSquare", false}},
      .widgets = {{"terminal-2", "terminal", "tile", "Mini Terminal"},
                  {"weather-1", "weather", "wide", "Clima"},
                  {"media-1", "media-player", "wide", "Tocando Agora"},
                  {"drop-1", "drop-zone", "tile", "Prateleira"}},
  };
  return {.theme = "glass",
          .auto_hide = false,
          .bar_position = "bottom",
          .icon_size = 48,
          .autostart = false,
          .github_username = std::string(DEFAULT_GITHUB_USERNAME),
          .weather_city = "São Paulo",
          .pomodoro_minutes = 25,
          .pause_in_fullscreen = true,
          .auto_update_on_restart = true,
          .shortcuts = default_shortcut_config(),
          .workspaces = {std::move(work), std::move(personal)}};
}

Expected<std::filesystem::path> config_file_path() {
  auto folder = storage::resolve_data_folder();
  if (!folder) {
    return unexpected("Falha ao criar diretório de configuração: " + std::move(folder).error());
  }
  return *folder / "config.json";
}

AppConfig load_config() {
  std::lock_guard lock(store_mutex());
  auto path = config_file_path();
  if (!path) return default_app_config();

  if (const AppConfig* known = unchanged_config(*path)) return *known;

  AppConfig defaults = default_app_config();
  auto file = storage::read_data_file(*path);
  if (file) {
    if (auto config = records::from_json<AppConfig>(file->bytes)) {
      known_config() = KnownConfig{*path, file->stamp, *config};
      return std::move(*config);
    }
    replace_unusable_file(*path, defaults);
    return defaults;
  }
  switch (file.error().fault) {
    case storage::FileFault::kMissing:
      (void)write_locked(defaults);
      break;
    case storage::FileFault::kNotRegular:
      // A FIFO or a device under the file's name: not ours to move or replace.
      spdlog::warn(
          "{} is not a regular file; the default configuration serves and it stays as it is",
          platform::path_to_utf8(*path));
      break;
    case storage::FileFault::kTooLarge:
    case storage::FileFault::kFailed:
      spdlog::warn("{} cannot be read: {}", platform::path_to_utf8(*path), file.error().text);
      replace_unusable_file(*path, defaults);
      break;
  }
  return defaults;
}

Status write_config_file(const AppConfig& config) {
  std::lock_guard lock(store_mutex());
  return write_locked(config);
}

}  // namespace qd::lib
