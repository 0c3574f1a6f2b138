// How a loaded configuration becomes the dock store's fields.
import { DEFAULT_SHORTCUTS, SHORTCUT_KEYS } from "./defaultShortcuts";
import { DEFAULT_GITHUB_USERNAME } from "./productSettings";
import type { AppConfig, ShortcutConfig, Workspace } from "./records";

export interface ConfigFields {
  workspaces: Workspace[];
  theme: string;
  barPosition: string;
  autoHide: boolean;
  iconSize: number;
  autostart: boolean;
  githubUsername: string;
  weatherCity: string;
  pomodoroMinutes: number;
  shortcuts: ShortcutConfig;
}

/** The city shown when the configuration names none. */
export const DEFAULT_WEATHER_CITY = "São Paulo";

/** The value, or the default when it is absent, null, an empty text or 0. */
function orDefault<T>(value: T | null | undefined, fallback: T): T {
  return value === undefined || value === null || value === "" || value === 0 ? fallback : value;
}

/** The default shortcuts with each member the configuration holds laid over them. */
export function shortcutsFrom(stored: Partial<ShortcutConfig> | null | undefined): ShortcutConfig {
  const shortcuts = { ...DEFAULT_SHORTCUTS };
  for (const key of SHORTCUT_KEYS) {
    const value = stored?.[key];
    if (typeof value === "string") shortcuts[key] = value;
  }
  return shortcuts;
}

export function configFields(config: AppConfig, workspaces: Workspace[]): ConfigFields {
  return {
    workspaces,
    theme: orDefault(config.theme, "glass"),
    barPosition: orDefault(config.bar_position, "bottom"),
    autoHide: Boolean(config.auto_hide),
    iconSize: orDefault(config.icon_size, 48),
    autostart: Boolean(config.autostart),
    githubUsername: orDefault(config.github_username, DEFAULT_GITHUB_USERNAME),
    weatherCity: orDefault(config.weather_city, DEFAULT_WEATHER_CITY),
    pomodoroMinutes: orDefault(config.pomodoro_minutes, 25),
    shortcuts: shortcutsFrom(config.shortcuts),
  };
}

export function firstWorkspaceId(workspaces: Workspace[]): string {
  return workspaces[0]?.id ?? "work";
}
