import type { ShortcutConfig } from "./records";

/** The default global shortcuts, the same texts as the back end's default. Take a copy to use. */
export const DEFAULT_SHORTCUTS: Readonly<ShortcutConfig> = Object.freeze({
  quick_paste: "Ctrl+Alt+V",
  clipboard_library: "Ctrl+Alt+L",
  command_palette: "Ctrl+Alt+P",
  settings: "Ctrl+Alt+S",
  toggle_dock: "Ctrl+Alt+Space",
});

export const SHORTCUT_KEYS = Object.keys(DEFAULT_SHORTCUTS) as (keyof ShortcutConfig)[];
