import { useEffect, useRef, type Dispatch } from "react";
import { dockApi } from "../../bridge/dockApi";
import { useDockStore } from "../../bridge/dockStore";
import { addAppFromPicker } from "../addAppFromPicker";
import type { DockWindowAction } from "./dockWindowState";
import { matchesShortcut } from "./matchesShortcut";

/** Alt+Space alone, the palette's fixed second shortcut. */
function isAltSpace(event: KeyboardEvent): boolean {
  return (event.code === "Space" || event.key === " ") && event.altKey && !event.ctrlKey && !event.shiftKey && !event.metaKey;
}

/**
 * The configured shortcuts while this window has the keyboard, and two of its own: Ctrl+Alt and a
 * digit selects a workspace, Ctrl+Alt+N pins a program chosen with the file picker.
 */
export function useInWindowShortcuts(dispatch: Dispatch<DockWindowAction>, openSettings: () => void): void {
  const latestOpenSettings = useRef(openSettings);
  latestOpenSettings.current = openSettings;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const { shortcuts, workspaces, setActiveWorkspace } = useDockStore.getState();
      const act = (action: () => void) => {
        event.preventDefault();
        action();
      };
      if (matchesShortcut(event, shortcuts.quick_paste)) return act(() => dispatch({ type: "toggle-quick-paste" }));
      if (matchesShortcut(event, shortcuts.clipboard_library)) {
        return act(() =>
          dockApi.openClipboardLibraryWindow().catch((error) => console.error("Erro ao abrir a biblioteca de clipboard:", error)),
        );
      }
      if (matchesShortcut(event, shortcuts.command_palette) || isAltSpace(event)) {
        return act(() => dispatch({ type: "toggle-palette" }));
      }
      if (matchesShortcut(event, shortcuts.settings)) return act(() => latestOpenSettings.current());
      if (matchesShortcut(event, shortcuts.toggle_dock)) return act(() => dispatch({ type: "toggle-dock" }));

      if (!(event.ctrlKey && event.altKey)) return;
      const position = /^[0-9]+$/.test(event.key) ? Number(event.key) : 0;
      if (position >= 1 && position <= workspaces.length) {
        act(() => setActiveWorkspace(workspaces[position - 1].id));
      }
      if (event.key?.toLowerCase() === "n" || event.code === "KeyN") act(() => void addAppFromPicker());
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [dispatch]);
}
