import type { ConfigFields } from "./configFields";
import type { AppConfig } from "./records";

/**
 * The configuration every save sends: ten members from the store, then the patch over them. The
 * two members the interface does not edit (pause_in_fullscreen, auto_update_on_restart) are not
 * sent.
 */
export function toAppConfig(state: ConfigFields, patch: Partial<AppConfig> = {}): AppConfig {
  return {
    theme: state.theme,
    bar_position: state.barPosition,
    auto_hide: state.autoHide,
    icon_size: state.iconSize,
    autostart: state.autostart,
    github_username: state.githubUsername,
    weather_city: state.weatherCity,
    pomodoro_minutes: state.pomodoroMinutes,
    shortcuts: state.shortcuts,
    workspaces: state.workspaces,
    ...patch,
  };
}

/** The members a save sends, in the record's order, taken from a loaded configuration. */
export function editedMembers(config: AppConfig): AppConfig {
  return {
    theme: config.theme,
    bar_position: config.bar_position,
    auto_hide: config.auto_hide,
    icon_size: config.icon_size,
    autostart: config.autostart,
    github_username: config.github_username,
    weather_city: config.weather_city,
    pomodoro_minutes: config.pomodoro_minutes,
    shortcuts: config.shortcuts,
    workspaces: config.workspaces,
  };
}
