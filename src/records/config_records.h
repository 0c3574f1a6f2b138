#pragma once
// The dock's configuration, kept whole in config.json: loaded whole, handed out whole, replaced
// whole. The readers check each member's JSON kind and nothing more.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/record.h"
#include "records/workspace_records.h"

namespace qd::records {

// The five global shortcuts, each a text of key names joined by "+", such as "Ctrl+Alt+V".
struct ShortcutConfig {
  std::string quick_paste;
  std::string clipboard_library;
  std::string command_palette;
  std::string settings;
  std::string toggle_dock;
  friend bool operator==(const ShortcutConfig&, const ShortcutConfig&) = default;
};

struct AppConfig {
  std::string theme;  // "glass", "dark", "neon" from the settings panel; any text is kept
  bool auto_hide = false;
  std::string bar_position;  // "bottom" or "top"
  std::optional<std::uint32_t> icon_size;
  std::optional<bool> autostart;
  std::optional<std::string> github_username;
  std::optional<std::string> weather_city;
  std::optional<std::uint32_t> pomodoro_minutes;
  std::optional<bool> pause_in_fullscreen;
  std::optional<bool> auto_update_on_restart;  // absent counts as true at quit
  std::optional<ShortcutConfig> shortcuts;     // absent: the default shortcuts are registered
  std::vector<Workspace> workspaces;
  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

template <>
struct Record<ShortcutConfig> {
  static constexpr std::string_view name = "ShortcutConfig";
  static constexpr unsigned operations = op::kWrite | op::kRead;
  static constexpr auto members = std::tuple{
      member<&ShortcutConfig::quick_paste>("quick_paste"),
      member<&ShortcutConfig::clipboard_library>("clipboard_library"),
      member<&ShortcutConfig::command_palette>("command_palette"),
      member<&ShortcutConfig::settings>("settings"),
      member<&ShortcutConfig::toggle_dock>("toggle_dock"),
  };
};

template <>
struct Record<AppConfig> {
  static constexpr std::string_view name = "AppConfig";
  static constexpr unsigned operations = op::kWrite | op::kRead | op::kCommandArgument;
  static constexpr auto members = std::tuple{
      member<&AppConfig::theme>("theme"),
      member<&AppConfig::auto_hide>("auto_hide"),
      member<&AppConfig::bar_position>("bar_position"),
      member<&AppConfig::icon_size>("icon_size"),
      member<&AppConfig::autostart>("autostart"),
      member<&AppConfig::github_username>("github_username"),
      member<&AppConfig::weather_city>("weather_city"),
      member<&AppConfig::pomodoro_minutes>("pomodoro_minutes"),
      member<&AppConfig::pause_in_fullscreen>("pause_in_fullscreen"),
      member<&AppConfig::auto_update_on_restart>("auto_update_on_restart"),
      member<&AppConfig::shortcuts>("shortcuts"),
      member<&AppConfig::workspaces>("workspaces"),
  };
};

}  // namespace qd::records
