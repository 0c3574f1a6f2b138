import type { OpenWindowInfo, PinnedApp } from "../../bridge/records";
import { fileStem } from "../appPaths";

const containsAny = (text: string, needles: string[]) => needles.some((needle) => text.includes(needle));

/**
 * Whether an open window belongs to a pinned application: well-known programs by their titles,
 * any other by its file stem or name in the title. All comparisons ignore case.
 */
export function windowMatchesApp(windowTitle: string, app: Pick<PinnedApp, "name" | "exec_path">): boolean {
  const title = windowTitle.toLowerCase();
  const name = app.name.toLowerCase();
  const path = app.exec_path.toLowerCase();

  if (containsAny(path, ["wt", "cmd", "powershell"]) || name.includes("terminal")) {
    if (containsAny(title, ["terminal", "powershell", "cmd", "bash", "wsl"])) return true;
  }
  if (path.includes("code") || containsAny(name, ["vs code", "visual studio"])) {
    if (containsAny(title, ["visual studio code", " - code"])) return true;
  }
  if (path.includes("chrome") || containsAny(name, ["navegador", "chrome"])) {
    if (containsAny(title, ["chrome", "google chrome"])) return true;
  }
  if (path.includes("spotify") || name.includes("spotify")) {
    if (title.includes("spotify")) return true;
  }
  const stem = fileStem(path);
  return (stem.length > 2 && title.includes(stem)) || (name.length > 2 && title.includes(name));
}

/** The first open window, in list order, that belongs to the application. */
export function findRunningWindow(openWindows: readonly OpenWindowInfo[], app: PinnedApp): OpenWindowInfo | undefined {
  return openWindows.find((window) => windowMatchesApp(window.title, app));
}
