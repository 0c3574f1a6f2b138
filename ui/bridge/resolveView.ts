// Installs the page's place in the shell (its label) before the first question.
import "./isInShell";

export type ViewName = "main" | "settings" | "clipboard-library";

function secondaryView(name: string | null | undefined): ViewName | null {
  return name === "settings" || name === "clipboard-library" ? name : null;
}

/**
 * The view this window shows: the window's own label first (a window the back end creates on
 * demand loads the bare page), then the page's `view` query parameter, else the dock's view.
 */
export function resolveView(win: Window | undefined = typeof window === "undefined" ? undefined : window): ViewName {
  if (!win) return "main";
  return (
    secondaryView(win.__QUORIN_SHELL__?.label) ??
    secondaryView(new URLSearchParams(win.location.search).get("view")) ??
    "main"
  );
}
