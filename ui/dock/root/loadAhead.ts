import { useDockStore } from "../../bridge/dockStore";
import { useClipboardStore } from "../../clipboard";

// The dock window shows its bar once the configuration is in. Asked for as soon as the view's code
// has loaded, while React is still to draw, the answers are usually in by the first drawing, which
// is then the bar itself rather than the loading pill followed by the bar. The view's first mount
// takes that load instead of starting another.

let loadedAhead = false;

/** Loads the configuration and the clipboard library before the dock's view is first drawn. */
export function loadDockWindowAhead(): void {
  loadedAhead = true;
  void useDockStore.getState().fetchWorkspaces();
  void useClipboardStore.getState().loadLibrary();
}

/** Loads both for a mount of the view, unless a load started ahead of it is still to be taken. */
export function loadDockWindowOnMount(loadLibrary: () => unknown): void {
  if (loadedAhead) {
    loadedAhead = false;
    return;
  }
  void useDockStore.getState().fetchWorkspaces();
  void loadLibrary();
}
