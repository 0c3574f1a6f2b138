import type { ComponentType } from "react";
import type { ViewName } from "../bridge/resolveView";

// Each window's view is a chunk of its own that only the page showing it loads: the dock's page
// parses no settings or library code, the other two no dock code. The dock's view asks for its
// configuration as soon as its code is in, so that React's first drawing can be the bar itself.
const LOADERS: Record<ViewName, () => Promise<ComponentType>> = {
  main: () =>
    import("../dock").then((module) => {
      module.loadDockWindowAhead();
      return module.DockWindowApp;
    }),
  settings: () => import("./SettingsWindowRoot").then((module) => module.SettingsWindowRoot),
  "clipboard-library": () => import("./ClipboardLibraryWindowRoot").then((module) => module.ClipboardLibraryWindow),
};

/** Loads the view a window shows: `DockWindowApp` for "main", or the root of a secondary window. */
export function loadWindowView(view: ViewName): Promise<ComponentType> {
  return LOADERS[view]();
}
