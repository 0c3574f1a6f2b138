#include "lib/config/config_store.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <optional>
#include <string>

#include "base/product_settings.h"
#include "desktop/autostart.h"
#include "platform/environment.h"
#include "records/record.h"
#include "storage/data_file_state.h"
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

using storage::DataSource;

// What the store holds, guarded by the store's mutex: while the file keeps its stamp a load
// answers this copy instead of reading and parsing the file again; another writer's change gives
// the file another stamp.
storage::DataFileState<AppConfig>& state() {
  static storage::DataFileState<AppConfig> held;
  return held;
}

// The defaults as Windows will act on them: autostart is on while the log-on entry is there, so
// a start without the user's file never shows the switch off while the dock still starts.
AppConfig defaults_as_windows_does() {
  AppConfig defaults = default_app_config();
  defaults.autostart = desktop::autostart_entry_present();
  return defaults;
}

void settle_on_defaults(const std::filesystem::path& path, DataSource source) {
  if (state().serves_defaults(path, source)) return;
  state().settle({path, source, {}, defaults_as_windows_does()});
}

Status write_locked(const AppConfig& config) {
  auto path = config_file_path();
  if (!path) return unexpected(std::move(path).error());
  const std::string text = records::to_json_pretty(config);
  auto written = storage::write_file_atomically(*path, text);
  if (!written) {
    // The file keeps what it held, and the store what it knew of it.
    return unexpected("Falha ao salvar arquivo de configuração: " + std::move(written).error());
  }
  state().settle({std::move(*path), DataSource::kFile, *written, config});
  return {};
}

// Takes what a read of the file found as what the store holds (see the header for each case).
void adopt(const std::filesystem::path& path,
           Expected<storage::DataFile, storage::FileError> file) {
  if (file) {
    if (auto config = records::from_json<AppConfig>(file->bytes)) {
      state().settle({path, DataSource::kFile, file->stamp, std::move(*config)});
      return;
    }
  } else {
    switch (file.error().fault) {
      case storage::FileFault::kMissing:
        if (!write_locked(defaults_as_windows_does())) {
          settle_on_defaults(path, DataSource::kUnstoredDefaults);
        }
        return;
      case storage::FileFault::kNotRegular:
        // A FIFO or a device under the file's name: not ours to move or replace.
        storage::warn_unusable_data_file(path, file.error(), "configuration");
        settle_on_defaults(path, DataSource::kUnstoredDefaults);
        return;
      case storage::FileFault::kHeld:
        storage::warn_unusable_data_file(path, file.error(), "configuration");
        settle_on_defaults(path, DataSource::kHeld);
        return;
      case storage::FileFault::kTooLarge:
      case storage::FileFault::kFailed:
        storage::warn_unusable_data_file(path, file.error(), "configuration");
        break;
    }
  }
  // The file exists but cannot serve: move it aside, then store the defaults. When it cannot be
  // moved, leave it where it is and store nothing.
  if (!storage::keep_aside(path) || !write_locked(defaults_as_windows_does())) {
    settle_on_defaults(path, DataSource::kUnstoredDefaults);
  }
}

// Brings what the store holds up to what the file holds now, reading it only when it changed.
// A held file is read again only by take_back_held_config.
void refresh() {
  auto path = config_file_path();
  if (!path) {
    settle_on_defaults({}, DataSource::kUnstoredDefaults);
    return;
  }
  const auto& k = state().known();
  if (k.path == *path && k.source == DataSource::kHeld) return;
  if (k.path == *path && k.source == DataSource::kFile) {
    const auto stamp = storage::data_file_stamp(*path);
    if (stamp && *stamp == k.stamp) return;
  }
  adopt(*path, storage::read_data_file_patiently(*path));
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

AppConfig load_config() { return load_stored_config().config; }

StoredConfig load_stored_config() {
  std::lock_guard lock(store_mutex());
  refresh();
  return {state().known().data, state().revision()};
}

Status write_config_file(const AppConfig& config) {
  auto written = write_config_file_over(config, std::nullopt);
  if (!written) return unexpected(std::move(written).error());
  return {};
}

Expected<std::uint64_t> write_config_file_over(const AppConfig& config,
                                               std::optional<std::uint64_t> laid_over) {
  std::lock_guard lock(store_mutex());
  // Another writer's change, or the hold of another program, is seen before the revision is
  // compared; the file is read only when a revision is to be compared.
  if (laid_over || state().known().source != DataSource::kFile) refresh();
  if (state().held()) return unexpected(std::string(kConfigHeldText));
  if (laid_over && *laid_over != state().revision()) {
    return unexpected(std::string(kConfigChangedText));
  }
  if (Status written = write_locked(config); !written) return unexpected(written.error());
  return state().revision();
}

std::uint64_t config_revision() {
  std::lock_guard lock(store_mutex());
  refresh();
  return state().revision();
}

bool config_file_held() { return state().held(); }

std::optional<StoredConfig> take_back_held_config() {
  std::lock_guard lock(store_mutex());
  if (!state().held()) return std::nullopt;
  const std::filesystem::path path = state().known().path;
  auto file = storage::read_data_file(path);
  if (!file && file.error().fault == storage::FileFault::kHeld) return std::nullopt;
  adopt(path, std::move(file));
  spdlog::info("{} can be read again: the configuration it holds is in use",
               platform::path_to_utf8(path));
  return StoredConfig{state().known().data, state().revision()};
}

}  // namespace qd::lib
